// Acceptance of a book file: the checks that answer at once (existence, format, a PDF's text
// layer), the book's row, its task in the import queue and a queue loop to run it. The caller
// gets the book id before any parsing starts.
#pragma once

#include <cstdint>
#include <string>

#include "base/app_handle.h"
#include "base/result.h"

namespace quillspire_lib::async_import {

inline constexpr const char* kFileMissingText = "文件不存在";
inline constexpr const char* kUnsupportedFormatText = "不支持的文件格式";

// A path already in the library is refused with the database's uniqueness error, unless its
// earlier import failed or was abandoned and no import of it is queued or running: then that
// row is reset to "pending" and imported again under the same id.
Result<int32_t> import_book_async(const App& app, const std::string& path_text);

}  // namespace quillspire_lib::async_import
