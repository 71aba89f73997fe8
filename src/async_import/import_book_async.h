// Acceptance of a book file: the checks that answer at once (existence, format, a PDF's text
// layer), the book's row, its task in the import queue and a queue loop to run it. The caller
// gets the book id before any parsing starts.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "base/app_handle.h"
#include "base/result.h"
#include "db/connection.h"

namespace quillspire_lib::async_import {

inline constexpr const char* kFileMissingText = "文件不存在";
inline constexpr const char* kUnsupportedFormatText = "不支持的文件格式";
inline constexpr const char* kNotARegularFileText = "不是普通文件，无法导入";

// Refuses what is not a regular file (a directory, a pipe, a device; a link counts as what it
// names): "文件不存在" when nothing is there, else kNotARegularFileText.
Result<void> check_regular_file(const std::filesystem::path& path);

// A path already in the library is refused with the database's uniqueness error, unless its
// earlier import failed or was abandoned and no import of it is queued or running: then that
// row is reset to "pending" and imported again under the same id. An import that cannot be
// claimed for this program (import_owner.h) is refused and leaves no row. Acceptance waits
// while the start-up pass over abandoned imports runs (abandoned_imports.h).
Result<int32_t> import_book_async(const App& app, const std::string& path_text);

// Whether the book's import is under way: its row says "pending" or "parsing" and this
// program holds its task or a running program (this one or another) has claimed it. Read on
// `conn` inside a write transaction, its answer holds until that transaction ends; the caller
// holds the queue's admission lock, so no import of the book is accepted meanwhile.
Result<bool> book_being_imported(AppHandle& app, db::Connection& conn, int32_t book_id);

}  // namespace quillspire_lib::async_import
