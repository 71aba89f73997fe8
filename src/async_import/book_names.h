// The names a book's row carries until its file tells better: the file stem as title, and the
// texts for an unknown title or author.
#pragma once

#include <filesystem>
#include <string>

#include "base/utf8.h"

namespace quillspire_lib::async_import {

inline constexpr const char* kUnknownTitle = "未知书籍";
inline constexpr const char* kUnknownAuthor = "未知作者";

// The path's file stem when it is valid UTF-8, else "未知书籍".
inline std::string file_stem_title(const std::filesystem::path& path) {
  std::string stem = path.stem().string();
  if (stem.empty() || !is_valid_utf8(stem)) return kUnknownTitle;
  return stem;
}

}  // namespace quillspire_lib::async_import
