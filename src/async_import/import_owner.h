// Which running program imports which book, for the start-up that fails the books an ended
// program left "pending" or "parsing" (two programs may share one library). Each program that
// accepts a book has an owner directory in <data dir>/import-owners/ that it holds locked
// (flock) as long as it runs, and an empty file named after each book id it has accepted and
// not yet finished. The kernel drops the lock when the program ends, however it ends, so an
// unlocked owner directory belongs to an ended program and its books are nobody's.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>

#include "base/result.h"

namespace quillspire_lib::async_import {

// The refusal of an import whose claim cannot be recorded, before the cause.
inline constexpr const char* kClaimFailedText = "导入记录写入失败，未导入: ";

class ImportOwner {
 public:
  // A new owner in `data_dir`, locked by this object until it is destroyed. A program has
  // one (of_this_process); tests make another to stand for a second program.
  static Result<std::unique_ptr<ImportOwner>> create(const std::filesystem::path& data_dir);
  // The program's owner in `data_dir`, made at the first call and kept until the program ends.
  static Result<std::shared_ptr<ImportOwner>> of_this_process(
      const std::filesystem::path& data_dir);

  ~ImportOwner();  // unlocks; the directory stays until a start-up finds it unlocked
  ImportOwner(const ImportOwner&) = delete;
  ImportOwner& operator=(const ImportOwner&) = delete;

  // Records that this owner imports the book; the error says why the record could not be made.
  Result<void> claim(int32_t book_id);
  void release(int32_t book_id);

 private:
  ImportOwner(std::filesystem::path dir, int fd) : dir_(std::move(dir)), fd_(fd) {}
  std::filesystem::path dir_;
  int fd_;
};

// The books claimed by owners whose program still runs (this one included). The directories
// of ended owners are removed on the way.
std::set<int32_t> books_of_running_owners(const std::filesystem::path& data_dir);

}  // namespace quillspire_lib::async_import
