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
  // Markup of one chapter (a spine item): the reading view shows a chapter as one page, and
  // past this size it is more than a page can hold.
  std::uint64_t max_chapter_bytes = 16ull << 20;
  // Entries of the central directory.
  std::uint64_t max_entries = 100000;
};

class EpubArchive {
 public:
  static Result<EpubArchive> open(const std::filesystem::path& path, const EpubReadLimits& limits);

  // The entry's whole content. Looked up by its exact name, else by the name with
  // backslashes as '/' and without leading '/' or "./". Every byte inflated counts against
  // the book's budget; nothing is cached, so a caller that needs an entry twice keeps it.
  Result<std::string> read(std::string_view name);
  // The same under a tighter cap than the per-entry one: an entry that inflates past
  // `max_bytes` fails with `too_large_text`.
  Result<std::string> read(std::string_view name, std::uint64_t max_bytes,
                           const std::string& too_large_text);
  bool contains(std::string_view name) const;
  const EpubReadLimits& limits() const { return limits_; }

 private:
  struct Closer {
    void operator()(zip* archive) const;
  };

  EpubArchive(std::unique_ptr<zip, Closer> archive, const EpubReadLimits& limits)
      : archive_(std::move(archive)), limits_(limits) {}
  const std::uint64_t* find(std::string_view name) const;
  bool charge(std::uint64_t bytes);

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
