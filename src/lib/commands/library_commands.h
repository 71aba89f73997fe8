// Library and reading commands: the book list, a book's chapters, a chapter's content and the saved
// reading position.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/app_handle.h"
#include "base/records.h"
#include "base/result.h"

namespace quillspire_lib::commands {

Result<std::vector<Book>> get_books(AppHandle& app);
Result<std::vector<ChapterInfo>> get_book_details(AppHandle& app, int32_t id);
Result<ChapterContentResponse> get_chapter_content(AppHandle& app, int32_t book_id,
                                                   int32_t chapter_id);
Result<void> save_reading_progress(AppHandle& app, int32_t book_id, int32_t chapter_index,
                                   int32_t scroll_offset);
Result<std::optional<ReadingProgress>> get_reading_progress(AppHandle& app, int32_t book_id);

}  // namespace quillspire_lib::commands
