// Book removal commands.
#include "lib/commands/book_removal_commands.h"

#include "lib/not_available.h"

namespace quillspire_lib::commands {

Result<void> remove_book(AppHandle&, int32_t) {
  return not_available("remove_book");
}
Result<uint32_t> cleanup_orphaned_assets(AppHandle&) {
  return not_available("cleanup_orphaned_assets");
}

}  // namespace quillspire_lib::commands
