// Reading a book file, whole into memory or by position, with the error texts every parser
// reports.
#pragma once

#include <cstddef>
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

// A book file open for reading by position: several threads read their own parts of it at
// once, each into a buffer of its own, so a long book is never held whole. The errors are
// those of read_book_file.
class OpenBookFile {
 public:
  static Result<OpenBookFile> open(const std::filesystem::path& path);
  ~OpenBookFile();
  OpenBookFile(OpenBookFile&& other) noexcept;
  OpenBookFile& operator=(OpenBookFile&&) = delete;
  OpenBookFile(const OpenBookFile&) = delete;
  OpenBookFile& operator=(const OpenBookFile&) = delete;

  // The size the file had when it was opened.
  std::size_t size() const { return size_; }
  // Reads up to `count` bytes at `offset` into `into`; fewer only at the file's end.
  Result<std::size_t> read_at(std::size_t offset, char* into, std::size_t count) const;

 private:
  OpenBookFile(int fd, std::size_t size) : fd_(fd), size_(size) {}
  int fd_;
  std::size_t size_;
};

// Fails with the read errors of read_book_file (a missing file, a directory, no permission)
// before a library that reads the file itself would call the file damaged.
Result<void> check_book_file_readable(const std::filesystem::path& path);

// The system's text for an errno value, as the read errors show it.
std::string system_error_text(int error_number);

}  // namespace quillspire_lib::parser
