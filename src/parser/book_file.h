// Reading a whole book file into memory, with the error texts every parser reports.
#pragma once

#include <filesystem>
#include <string>

#include "base/result.h"

namespace quillspire_lib::parser {

// The prefix of every failure to read a book file; the system's error text follows it.
inline constexpr const char* kReadFailedPrefix = "读取文件失败: ";
// A path that cannot name a file (it holds a NUL character) is answered as a missing file,
// before anything is opened: the C library would silently open the path cut at the NUL.
inline constexpr const char* kFileMissingText = "文件不存在";

// The file's bytes, or "读取文件失败: " followed by the system's error text.
Result<std::string> read_book_file(const std::filesystem::path& path);

// The system's text for an errno value, as the read errors show it.
std::string system_error_text(int error_number);

}  // namespace quillspire_lib::parser
