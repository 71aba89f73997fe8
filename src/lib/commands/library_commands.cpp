// Library and reading commands.
#include "lib/commands/library_commands.h"

#include "lib/not_available.h"

namespace quillspire_lib::commands {

Result<std::vector<Book>> get_books(AppHandle&) {
  return not_available("get_books");
}
Result<std::vector<ChapterInfo>> get_book_details(AppHandle&, int32_t) {
  return not_available("get_book_details");
}
Result<ChapterContentResponse> get_chapter_content(AppHandle&, int32_t, int32_t) {
  return not_available("get_chapter_content");
}
Result<void> save_reading_progress(AppHandle&, int32_t, int32_t, int32_t) {
  return not_available("save_reading_progress");
}
Result<std::optional<ReadingProgress>> get_reading_progress(AppHandle&, int32_t) {
  return not_available("get_reading_progress");
}

}  // namespace quillspire_lib::commands
