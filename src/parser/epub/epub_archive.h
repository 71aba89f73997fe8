// The ZIP container of an EPUB book, read with bounds: every entry is inflated in chunks and
// given up once it passes the per-entry cap, and all reads of one open book share a total
// budget, so a lying size header or a zip bomb cannot take the process's memory. Entry
// names are only keys into the archive; nothing is ever written to or read from disk by them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "base/result.h"

struct zip;

namespace quillspire_lib::parser {

struct EpubReadLimits {
  // Inflated bytes of one entry.
  std::uint64_t max_entry_bytes = 64ull << 20;
  // Inflated bytes of all reads of one open book together.
  std::uint64_t max_book_bytes = 512ull << 20;
  // Entries of the central directory.
  std::uint64_t max_entries = 100000;
};

class EpubArchive {
 public:
  static Result<EpubArchive> open(const std::filesystem::path& path, const EpubReadLimits& limits);

  // The entry's whole content. Looked up by its exact name, else by the name with
  // backslashes as '/' and without leading '/' or "./".
  Result<std::string> read(std::string_view name);
  bool contains(std::string_view name) const;
  // Counts bytes handed out again from a copy against the book's budget; false when over it.
  bool charge(std::uint64_t bytes);

 private:
  struct Closer {
    void operator()(zip* archive) const;
  };

  EpubArchive(std::unique_ptr<zip, Closer> archive, const EpubReadLimits& limits)
      : archive_(std::move(archive)), limits_(limits) {}
  const std::uint64_t* find(std::string_view name) const;

  std::unique_ptr<zip, Closer> archive_;
  EpubReadLimits limits_;
  std::uint64_t inflated_ = 0;
  std::unordered_map<std::string, std::uint64_t> exact_names_;
  std::unordered_map<std::string, std::uint64_t> loose_names_;
};

// An archive path in the loose form used for matching: backslashes as '/', leading '/' and
// "./" removed.
std::string loose_archive_name(std::string_view name);

}  // namespace quillspire_lib::parser
