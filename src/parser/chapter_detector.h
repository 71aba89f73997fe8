// The chapter detector of the plain-text and PDF parsers: cuts a flat block list into chapters
// by fixed heading patterns, then by two layout rules, else keeps the whole book as "全文".
#pragma once

#include <cstddef>
#include <memory>
#include <string>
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

 private:
  std::vector<chapter_detector::ChapterInfo> find_starts(
      const std::vector<BlockData>& blocks) const;
  std::vector<chapter_detector::ChapterInfo> explicit_starts(
      const std::vector<BlockData>& blocks) const;

  std::vector<Regex> patterns_;
};

}  // namespace quillspire_lib::parser
