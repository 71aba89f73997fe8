// The chapter detector of the plain-text and PDF parsers: cuts a flat block list into chapters
// by fixed heading patterns, then by two layout rules, else keeps the whole book as "全文".
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/regex.h"
#include "parser/mod.h"

namespace quillspire_lib::parser {

namespace chapter_detector {

// One chapter start found in the block list (not the chapter-list record of the commands).
struct ChapterInfo {
  std::string title;
  std::string confidence_level;  // to_text of ConfidenceLevel::Explicit or Inferred
  std::size_t start_index = 0;
};

}  // namespace chapter_detector

class ChapterDetector {
 public:
  // Compiles the heading patterns; a constant pattern that fails to compile ends the process.
  ChapterDetector();

  // Never empty. Blocks before the first start are kept: they open the first chapter.
  std::vector<ChapterData> detect(const std::vector<BlockData>& blocks) const;
  // The same, moving the blocks into the chapters instead of copying them.
  std::vector<ChapterData> detect(std::vector<BlockData>&& blocks) const;

  // One chapter per start, in order, each running to the next start; `starts` is non-empty
  // and ascending.
  static std::vector<ChapterData> split_blocks_by_chapters(
      const std::vector<BlockData>& blocks,
      const std::vector<chapter_detector::ChapterInfo>& starts);

  // The title the block gives a chapter it starts by a heading pattern, if it does.
  std::optional<std::string_view> heading_title(const BlockData& block) const;

 private:
  std::vector<chapter_detector::ChapterInfo> find_starts(
      const std::vector<BlockData>& blocks) const;
  std::vector<chapter_detector::ChapterInfo> explicit_starts(
      const std::vector<BlockData>& blocks) const;

  std::vector<Regex> patterns_;
};

// The detector's chapters of blocks that come a batch at a time, handed to a sink as they are
// known: once a heading pattern matches, the heading rule has decided the book, and each chapter
// goes on as its heading comes (the first with the blocks before it). Until then the blocks
// are held; a book in which no heading matches is cut by the other rules at its end.
class ChapterStream {
 public:
  ChapterStream(const ChapterDetector& detector, ChapterSink& sink, irp::RunsText text)
      : detector_(detector), sink_(sink), text_(text) {}

  Result<void> add(std::vector<BlockData>&& blocks);
  // Hands on the held blocks of a book no heading decided; the chapters of an empty book too.
  Result<void> finish();
  std::size_t block_count() const { return block_count_; }

 private:
  Result<void> begin_heading_chapter(std::string_view title);

  const ChapterDetector& detector_;
  ChapterSink& sink_;
  irp::RunsText text_;
  bool decided_ = false;
  std::vector<BlockData> held_;
  std::size_t block_count_ = 0;
};

}  // namespace quillspire_lib::parser
