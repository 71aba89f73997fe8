// The import commands: a path from the front end, or a file picked in the native dialog.
#include "async_import/import_commands.h"

#include "async_import/import_book_async.h"
#include "async_import/import_events.h"
#include "parser/text_decoding.h"

namespace quillspire_lib::commands {

namespace {
constexpr const char* kCancelledText = "用户取消操作";
constexpr const char* kAcceptedText = "导入成功，正在后台处理...";
}  // namespace

Result<std::string> upload_epub_file(AppHandle& app) {
  const FileDialogFilter filter{"电子书", {"epub", "txt", "md", "markdown", "pdf"}};
  // Blocks this runtime worker until the dialog closes.
  QS_TRY(picked, app.pick_file(filter));
  if (!picked) return err(kCancelledText);
  const std::string path_text =
      parser::decode_text(picked->native(), parser::TextEncoding::Utf8).text;
  QS_TRY(book_id, async_import::import_book_async(app.shared_from_this(), path_text));
  QS_TRY_VOID(async_import::emit_book_added(app, book_id));
  return std::string(kAcceptedText);
}

Result<int32_t> import_book(AppHandle& app, std::string file_path) {
  return async_import::import_book_async(app.shared_from_this(), file_path);
}

}  // namespace quillspire_lib::commands
