// The plain text of one chapter of an EPUB book, by the chapter's position in the book's chapter
// list (the list the reading view shows), for the chapter chat.
#pragma once

#include <cstdint>
#include <string>

#include "base/app_handle.h"
#include "base/result.h"

namespace quillspire_lib {

Result<std::string> get_chapter_plain_text(AppHandle& app, int32_t book_id, uint64_t chapter_index);

}  // namespace quillspire_lib
