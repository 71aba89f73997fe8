// The import commands.
#include "async_import/import_commands.h"

#include "lib/not_available.h"

namespace quillspire_lib::commands {

Result<std::string> upload_epub_file(AppHandle&) {
  return not_available("upload_epub_file");
}
Result<int32_t> import_book(AppHandle&, std::string) {
  return not_available("import_book");
}

}  // namespace quillspire_lib::commands
