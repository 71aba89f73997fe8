// The setup step.
#include "lib/setup.h"

namespace quillspire_lib {

Result<void> setup_app(AppHandle&) {
  // The import queue and the trash purge are registered here once they exist.
  return {};
}

}  // namespace quillspire_lib
