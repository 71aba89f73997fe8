// Chapter detection. The heading patterns are PCRE2 in UTF and UCP mode, so \d takes any
// Unicode decimal digit (full-width ones included) and \s any Unicode white space.
#include "parser/chapter_detector.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string_view>
#include <type_traits>
#include <utility>

#include "base/diagnostic.h"
#include "base/stored_values.h"
#include "parser/text_util.h"

namespace quillspire_lib::parser {
namespace {

using chapter_detector::ChapterInfo;

// Tried in this order; matching is case-sensitive and anchored at the start of the text.
constexpr std::array<const char*, 15> kHeadingPatterns{
    R"(^第[零一二三四五六七八九十百千万\d]+章)",
    R"(^第\d+章)",
    R"(^第[零一二三四五六七八九十百千万\d]+节)",
    R"(^第\d+节)",
    R"(^Chapter\s+\d+)",
    R"(^CHAPTER\s+\d+)",
    R"(^Section\s+\d+)",
    R"(^SECTION\s+\d+)",
    R"(^#\s+)",
    R"(^##\s+)",
    R"(^\d+\.\s+)",
    R"(^\d+、)",
    R"(^卷\s*[零一二三四五六七八九十百千万\d]+)",
    R"(^Part\s+\d+)",
    R"(^PART\s+\d+)",
};

constexpr std::size_t kMaxHeadingBytes = 100;
constexpr std::size_t kMaxGapTitleBytes = 50;
// A block after at least three consecutive empty blocks starts a chapter; a gap at the very start
// of the book counts too.
constexpr std::size_t kMinGapBlocks = 3;
// A short line totals 1 to 49 bytes over all its runs, untrimmed. A long paragraph totals at least
// 201 bytes, so neither is measured in characters.
constexpr std::size_t kMaxShortLineBytes = 49;
constexpr std::size_t kMinLongParagraphBytes = 201;
constexpr const char* kWholeBookTitle = "全文";

// Callers must make sure the block has a run: front() on an empty run list is undefined.
std::string_view first_run_trimmed(const BlockData& block) {
  return trim_white_space(block.runs.front().text);
}

// A block with no runs counts as empty, as does one whose runs hold only white space.
bool is_empty_block(const BlockData& block) {
  for (const irp::TextRun& run : block.runs) {
    if (!trim_white_space(run.text).empty()) return false;
  }
  return true;
}

std::size_t block_size(const BlockData& block) {
  std::size_t size = 0;
  for (const irp::TextRun& run : block.runs) size += run.text.size();
  return size;
}

ChapterData irp_chapter(std::string title, std::string confidence) {
  ChapterData chapter;
  chapter.title = std::move(title);
  chapter.confidence_level = std::move(confidence);
  chapter.render_mode = to_text(RenderMode::Irp);
  return chapter;
}

// The single fallback chapter is titled "全文", has Linear confidence and holds every block, even
// when there are none.
std::vector<ChapterData> whole_book(std::vector<BlockData> blocks) {
  std::vector<ChapterData> chapters;
  chapters.push_back(irp_chapter(kWholeBookTitle, to_text(ConfidenceLevel::Linear)));
  chapters.back().blocks = std::move(blocks);
  return chapters;
}

// Copies the blocks out of an lvalue list and moves them out of an rvalue one.
template <class Blocks>
std::vector<ChapterData> split_at_starts(Blocks&& blocks, const std::vector<ChapterInfo>& starts) {
  std::vector<ChapterData> chapters;
  for (std::size_t k = 0; k < starts.size(); ++k) {
    // The first chapter also takes the blocks before its start, so no text of the book is
    // lost to a preface without a heading.
    const std::size_t begin = k == 0 ? 0 : starts[k].start_index;
    // Each chapter runs to the next start. Example: starts at 2 and 5 of 8 blocks give [0,5) and
    // [5,8), since the first takes the preface.
    const std::size_t end = k + 1 < starts.size() ? starts[k + 1].start_index : blocks.size();
    // Duplicate or out-of-range starts yield an empty or invalid range that is skipped before
    // anything is moved. So if every range is skipped, the blocks are still whole for whole_book.
    if (begin >= end || end > blocks.size()) continue;
    ChapterData chapter = irp_chapter(starts[k].title, starts[k].confidence_level);
    auto first = blocks.begin() + static_cast<std::ptrdiff_t>(begin);
    auto last = blocks.begin() + static_cast<std::ptrdiff_t>(end);
    if constexpr (std::is_rvalue_reference_v<Blocks&&>) {
      chapter.blocks.assign(std::make_move_iterator(first), std::make_move_iterator(last));
    } else {
      chapter.blocks.assign(first, last);
    }
    chapters.push_back(std::move(chapter));
  }
  if (chapters.empty()) return whole_book(std::forward<Blocks>(blocks));
  return chapters;
}

// A block after a gap of at least three empty blocks.
std::vector<ChapterInfo> starts_after_gaps(const std::vector<BlockData>& blocks) {
  std::vector<ChapterInfo> starts;
  // Counts consecutive empty blocks and is reset by each non-empty one. Example: empty, empty,
  // empty, X gives a start at X's index 3.
  std::size_t empty_run = 0;
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    if (is_empty_block(blocks[i])) {
      ++empty_run;
      continue;
    }
    if (empty_run >= kMinGapBlocks) {
      // The block is non-empty here, so it has at least one run and first_run_trimmed is valid.
      const std::string_view text = first_run_trimmed(blocks[i]);
      std::string title = text.size() <= kMaxGapTitleBytes
                              ? std::string(text)
                              : "章节 " + std::to_string(starts.size() + 1);
      starts.push_back({std::move(title), to_text(ConfidenceLevel::Inferred), i});
    }
    empty_run = 0;
  }
  return starts;
}

// A short line directly before a long paragraph.
std::vector<ChapterInfo> short_lines_before_long_paragraphs(const std::vector<BlockData>& blocks) {
  std::vector<ChapterInfo> starts;
  // Each pair of neighbours is tested. The start recorded is the short line at i - 1, and its
  // trimmed first run is the title.
  for (std::size_t i = 1; i < blocks.size(); ++i) {
    const BlockData& line = blocks[i - 1];
    const BlockData& paragraph = blocks[i];
    if (paragraph.runs.empty() || block_size(paragraph) < kMinLongParagraphBytes) continue;
    if (line.runs.empty()) continue;
    const std::size_t line_size = block_size(line);
    // A line of runs with only empty text totals 0 bytes and is skipped.
    if (line_size < 1 || line_size > kMaxShortLineBytes) continue;
    starts.push_back(
        {std::string(first_run_trimmed(line)), to_text(ConfidenceLevel::Inferred), i - 1});
  }
  return starts;
}

}  // namespace

ChapterDetector::ChapterDetector() {
  patterns_.reserve(kHeadingPatterns.size());
  for (const char* source : kHeadingPatterns) {
    // A constant pattern that fails to compile writes a diagnostic line with the error code and
    // aborts, so patterns_ always holds all fifteen in order.
    auto compiled = Regex::compile(source);
    if (!compiled) {
      write_diagnostic_line(std::string("heading pattern ") + source + " does not compile (code " +
                            std::to_string(compiled.error().code) + ")");
      std::abort();
    }
    patterns_.push_back(std::move(compiled).value());
  }
}

std::vector<ChapterInfo> ChapterDetector::explicit_starts(
    const std::vector<BlockData>& blocks) const {
  std::vector<ChapterInfo> starts;
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    if (auto title = heading_title(blocks[i])) {
      starts.push_back({std::string(*title), to_text(ConfidenceLevel::Explicit), i});
    }
  }
  return starts;
}

std::optional<std::string_view> ChapterDetector::heading_title(const BlockData& block) const {
  // Only paragraph and heading blocks can start a chapter by a pattern.
  if (block.block_type != "paragraph" && block.block_type != "heading") return std::nullopt;
  if (block.runs.empty()) return std::nullopt;
  const std::string_view text = first_run_trimmed(block);
  // The returned view points into the block's first run, so it is valid only while that block is
  // alive and unchanged.
  if (text.size() > kMaxHeadingBytes) return std::nullopt;
  for (const Regex& pattern : patterns_) {
    if (pattern.matches(text)) return text;
  }
  return std::nullopt;
}

std::vector<ChapterInfo> ChapterDetector::find_starts(const std::vector<BlockData>& blocks) const {
  // The three sources never mix: heading patterns decide alone; the gap rule is tried only
  // without them, the short-line rule only when the gap rule found nothing.
  std::vector<ChapterInfo> starts = explicit_starts(blocks);
  if (starts.empty()) starts = starts_after_gaps(blocks);
  if (starts.empty()) starts = short_lines_before_long_paragraphs(blocks);
  return starts;
}

std::vector<ChapterData> ChapterDetector::detect(const std::vector<BlockData>& blocks) const {
  const std::vector<ChapterInfo> starts = find_starts(blocks);
  if (starts.empty()) return whole_book(blocks);
  return split_at_starts(blocks, starts);
}

std::vector<ChapterData> ChapterDetector::detect(std::vector<BlockData>&& blocks) const {
  const std::vector<ChapterInfo> starts = find_starts(blocks);
  if (starts.empty()) return whole_book(std::move(blocks));
  return split_at_starts(std::move(blocks), starts);
}

Result<void> ChapterStream::begin_heading_chapter(std::string_view title) {
  return sink_.begin_chapter(irp_chapter(std::string(title), to_text(ConfidenceLevel::Explicit)));
}

Result<void> ChapterStream::add(std::vector<BlockData>&& blocks) {
  // Counts every block handed in, held or passed on.
  block_count_ += blocks.size();
  // The span views `blocks`. It is read only on the decided path; the undecided path moves the
  // blocks out into held_ and returns.
  const std::span<const BlockData> batch(blocks);
  std::size_t run_begin = 0;  // the first block of the batch not handed on
  std::size_t i = 0;
  if (!decided_) {
    for (; i < batch.size(); ++i) {
      const auto title = detector_.heading_title(batch[i]);
      if (!title) continue;
      decided_ = true;
      QS_TRY_VOID(begin_heading_chapter(*title));
      // The first chapter also takes the blocks before its heading, held or in this batch.
      QS_TRY_VOID(sink_.add_blocks(held_, text_));
      // Swapping with an empty vector frees held_'s storage, not just its contents.
      std::vector<BlockData>().swap(held_);
      // run_begin stays 0, so the blocks before this heading in the batch, and the heading itself,
      // go into the first chapter when the next heading or the batch end flushes them. Example:
      // [a,H1,b,H2,c] gives H1 with held+a,H1,b and H2 with H2,c.
      ++i;
      break;
    }
    if (!decided_) {
      held_.insert(held_.end(), std::make_move_iterator(blocks.begin()),
                   std::make_move_iterator(blocks.end()));
      return {};
    }
  }
  for (; i < batch.size(); ++i) {
    const auto title = detector_.heading_title(batch[i]);
    if (!title) continue;
    // Each later heading closes the current chapter's run, which ends just before it; the heading
    // opens its own chapter's run.
    QS_TRY_VOID(sink_.add_blocks(batch.subspan(run_begin, i - run_begin), text_));
    QS_TRY_VOID(begin_heading_chapter(*title));
    run_begin = i;
  }
  // The tail, from the last heading on, goes to the current chapter, which the next batch
  // continues.
  return sink_.add_blocks(batch.subspan(run_begin), text_);
}

Result<void> ChapterStream::finish() {
  // Once decided, every block has already been handed on, and held_ is empty.
  if (decided_) return {};
  // Detection on the held blocks runs even when none are held, so an empty book still gets one
  // "全文" chapter.
  for (ChapterData& chapter : detector_.detect(std::move(held_))) {
    // The blocks are moved out so begin_chapter receives the chapter record without them; clear()
    // leaves the moved-from vector definitely empty.
    const std::vector<BlockData> blocks = std::move(chapter.blocks);
    chapter.blocks.clear();
    QS_TRY_VOID(sink_.begin_chapter(chapter));
    QS_TRY_VOID(sink_.add_blocks(blocks, text_));
  }
  return {};
}

std::vector<ChapterData> ChapterDetector::split_blocks_by_chapters(
    const std::vector<BlockData>& blocks, const std::vector<ChapterInfo>& starts) {
  // Copies the blocks. It falls back to the whole book when no start gives a non-empty range.
  return split_at_starts(blocks, starts);
}

}  // namespace quillspire_lib::parser
