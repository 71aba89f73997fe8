// The plain text of one chapter of an EPUB book, read again from the book's file by its
// position in the package's reading order (for the chapter chat).
#pragma once

#include <cstdint>
#include <string>

#include "base/app_handle.h"
#include "base/result.h"

namespace quillspire_lib {

Result<std::string> get_chapter_plain_text(AppHandle& app, int32_t book_id, uint64_t chapter_index);

}  // namespace quillspire_lib
