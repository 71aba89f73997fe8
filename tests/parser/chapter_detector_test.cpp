// Chapter detection: the heading patterns, the two layout rules, the "全文" fallback, and text
// before the first start kept in the first chapter.
#include "parser/chapter_detector.h"

#include <gtest/gtest.h>

#include "parser/parser_fixtures.h"
#include "parser/text_util.h"

namespace quillspire_lib::parser {
namespace {

using quillspire_test::block_texts;
using Texts = std::vector<std::string>;

// Builds a one-run block of the given text with its type changed, so tests can make headings, code
// blocks or paragraphs.
BlockData block(std::string text, std::string type = "paragraph") {
  BlockData b = create_paragraph_block(std::move(text));
  b.block_type = std::move(type);
  return b;
}

std::vector<BlockData> blocks_of(const Texts& texts) {
  std::vector<BlockData> blocks;
  for (const auto& text : texts) blocks.push_back(block(text));
  return blocks;
}

// Every chapter the detector or the stream gives is rendered as irp, with no raw HTML and no
// heading level.
void expect_irp_chapter(const ChapterData& chapter) {
  EXPECT_EQ(chapter.render_mode, "irp");
  EXPECT_FALSE(chapter.raw_html);
  EXPECT_FALSE(chapter.heading_level);
}

// Even an empty book gives one chapter, titled "全文" with "linear" confidence and no blocks.
TEST(ChapterDetector, NoBlocksGiveOneEmptyWholeBook) {
  const auto chapters = ChapterDetector().detect({});
  ASSERT_EQ(chapters.size(), 1U);
  EXPECT_EQ(chapters[0].title, "全文");
  EXPECT_EQ(chapters[0].confidence_level, "linear");
  EXPECT_TRUE(chapters[0].blocks.empty());
  expect_irp_chapter(chapters[0]);
}

// "序言" is not a heading, so it goes into the first chapter, but the title comes from the first
// heading, not the first block.
TEST(ChapterDetector, TextBeforeTheFirstHeadingOpensTheFirstChapter) {
  const auto chapters =
      ChapterDetector().detect(blocks_of({"序言", "第一章 开端", "一段", "第二章 风起", "二段"}));
  ASSERT_EQ(chapters.size(), 2U);
  EXPECT_EQ(chapters[0].title, "第一章 开端");
  EXPECT_EQ(chapters[0].confidence_level, "explicit");
  EXPECT_EQ(block_texts(chapters[0]), (Texts{"序言", "第一章 开端", "一段"}));
  EXPECT_EQ(chapters[1].title, "第二章 风起");
  EXPECT_EQ(block_texts(chapters[1]), (Texts{"第二章 风起", "二段"}));
  for (const auto& chapter : chapters) expect_irp_chapter(chapter);
}

// Each candidate is the second of three blocks. Whether or not it matches, the book gives one
// chapter holding all three blocks, since the opening line joins the first chapter. Matching
// depends on case, on the space after the keyword and after "#", and on what precedes "第".
TEST(ChapterDetector, HeadingPatterns) {
  const struct {
    std::string text;
    bool starts;
  } cases[] = {
      {"第12章", true},          {"第一章 开端", true},
      {"第三十五章", true},      {"第三节 方法", true},
      {"第7节", true},           {"Chapter 3: Home", true},
      {"CHAPTER 4", true},       {"Section 2", true},
      {"SECTION 3 Scope", true}, {"# Intro", true},
      {"## Two", true},          {"1. Scope", true},
      {"3、方法", true},         {"卷三", true},
      {"卷 5 下", true},         {"Part 2", true},
      {"PART 10", true},         {"第１２章", true},  // full-width digits are decimal digits
      {"Chapter\u3000５", true},                      // an ideographic space is white space
      {"  第一章  ", true},                           // matched after trimming
      {"chapter 3", false},      {"Chapter three", false},
      {"#Intro", false},         {"第 1 章", false},
      {"Part two", false},       {"Section2", false},
      {"1.Scope", false},        {"12章", false},
      {"序 第一章", false},
  };
  for (const auto& c : cases) {
    const auto chapters = ChapterDetector().detect(blocks_of({"An opening line", c.text, "body"}));
    ASSERT_EQ(chapters.size(), 1U) << c.text;
    if (c.starts) {
      // A matching heading titles the chapter with its trimmed text, so "  第一章  " gives "第一章".
      EXPECT_EQ(chapters[0].title, std::string(trim_white_space(c.text))) << c.text;
      EXPECT_EQ(chapters[0].confidence_level, "explicit") << c.text;
    } else {
      EXPECT_EQ(chapters[0].title, "全文") << c.text;
      EXPECT_EQ(chapters[0].confidence_level, "linear") << c.text;
    }
    EXPECT_EQ(chapters[0].blocks.size(), 3U) << c.text;
  }
}

// Only a paragraph of at most 100 bytes or a heading block can match a heading pattern. The
// block's first run decides; a block with no runs never matches.
TEST(ChapterDetector, OnlyShortParagraphAndHeadingFirstRunsAreCandidates) {
  // "第一章" is 9 bytes in UTF-8, so 91 'x' make exactly 100 bytes; one more byte, in the next case,
  // puts it past the limit.
  const std::string padded_100 = "第一章" + std::string(100 - 9, 'x');
  const struct {
    BlockData candidate;
    bool starts;
  } cases[] = {
      {block(padded_100), true},
      {block(padded_100 + "x"), false},  // 101 bytes
      {block("第一章", "heading"), true},
      {block("第一章", "code"), false},
      {[] {
         BlockData b = block("intro");
         b.runs.push_back({"第一章", {}});  // only the first run is looked at
         return b;
       }(),
       false},
      {BlockData{"paragraph", {}}, false},
  };
  for (const auto& c : cases) {
    const auto chapters = ChapterDetector().detect({block("opening"), c.candidate});
    EXPECT_EQ(chapters[0].confidence_level, c.starts ? "explicit" : "linear")
        << (c.candidate.runs.empty() ? "" : c.candidate.runs[0].text);
  }
}

// A block with no runs, one of only white space (the ideographic space included) and an empty code
// block all count as empty. Here the three empties after the opening make "A Short Title" a start.
// After "text", three more empties make the 51-byte block a start, and it is titled by number, not
// by its text. The last two empties are too few, so "after two" stays in the second chapter.
TEST(ChapterDetector, ABlockAfterThreeEmptyBlocksStartsAChapter) {
  const BlockData no_runs{"paragraph", {}};
  const BlockData blank = block(" \u3000 ");
  const std::string long_title(51, 't');
  std::vector<BlockData> blocks = {block("opening"),
                                   no_runs,
                                   blank,
                                   block("", "code"),
                                   block("A Short Title"),
                                   block("text"),
                                   no_runs,
                                   no_runs,
                                   no_runs,
                                   block(long_title),
                                   no_runs,
                                   no_runs,
                                   block("after two")};
  const auto chapters = ChapterDetector().detect(blocks);
  ASSERT_EQ(chapters.size(), 2U);
  EXPECT_EQ(chapters[0].title, "A Short Title");
  EXPECT_EQ(chapters[0].confidence_level, "inferred");
  EXPECT_EQ(chapters[0].blocks.size(), 9U);  // the opening and the first gap stay in it
  EXPECT_EQ(chapters[1].title, "章节 2");    // numbered by the starts recorded so far
  EXPECT_EQ(chapters[1].blocks.size(), 4U);

  // With no block before the start, its chapter is the first, so its number is 1. The three empty
  // blocks before it stay in this one chapter.
  const auto numbered = ChapterDetector().detect({no_runs, no_runs, no_runs, block(long_title)});
  ASSERT_EQ(numbered.size(), 1U);
  EXPECT_EQ(numbered[0].title, "章节 1");
}

// A line of under 50 bytes followed by a paragraph of over 200 bytes starts a chapter. The cases
// sit on both sides of each limit: 49 and 201 start one, 50 or 200 does not.
TEST(ChapterDetector, AShortLineBeforeALongParagraphStartsAChapter) {
  const struct {
    std::size_t line_bytes, paragraph_bytes;
    bool starts;
  } cases[] = {
      {20, 300, true}, {49, 201, true}, {1, 201, true}, {50, 201, false}, {49, 200, false},
  };
  for (const auto& c : cases) {
    const std::string line(c.line_bytes, 'l');
    const auto chapters =
        ChapterDetector().detect(blocks_of({line, std::string(c.paragraph_bytes, 'p')}));
    ASSERT_EQ(chapters.size(), 1U);
    // When the rule holds, the short line itself becomes the title and the confidence is
    // "inferred".
    EXPECT_EQ(chapters[0].title, c.starts ? line : "全文")
        << c.line_bytes << "/" << c.paragraph_bytes;
    EXPECT_EQ(chapters[0].confidence_level, c.starts ? "inferred" : "linear");
  }
  // Sizes are untrimmed and summed over all runs; the title is the trimmed first run.
  BlockData split_paragraph = block(std::string(150, 'p'));
  split_paragraph.runs.push_back({std::string(60, 'q'), {}});
  // The second block is 150 + 60 = 210 bytes, over 200 only when its runs are summed. "  Title  "
  // is counted with its spaces but gives "Title" as the title.
  const auto chapters = ChapterDetector().detect({block("  Title  "), split_paragraph});
  EXPECT_EQ(chapters[0].title, "Title");
  EXPECT_EQ(chapters[0].confidence_level, "inferred");
}

// The short line and long paragraph would start a chapter, but a heading is present, so only
// "Chapter 1" starts one, and the three blocks before it join that chapter.
TEST(ChapterDetector, HeadingsDecideAloneOverLayoutRules) {
  const auto chapters = ChapterDetector().detect(
      blocks_of({"Short line", std::string(300, 'p'), "Chapter 1", "body"}));
  ASSERT_EQ(chapters.size(), 1U);
  EXPECT_EQ(chapters[0].title, "Chapter 1");
  EXPECT_EQ(chapters[0].blocks.size(), 4U);
}

// Each start ends the chapter before it, so adjacent headings give chapters of one block each.
TEST(ChapterDetector, ConsecutiveStartsGiveOneBlockChapters) {
  const auto chapters =
      ChapterDetector().detect(blocks_of({"Chapter 1", "Chapter 2", "Chapter 3", "a", "b"}));
  ASSERT_EQ(chapters.size(), 3U);
  EXPECT_EQ(block_texts(chapters[0]), (Texts{"Chapter 1"}));
  EXPECT_EQ(block_texts(chapters[1]), (Texts{"Chapter 2"}));
  EXPECT_EQ(block_texts(chapters[2]), (Texts{"Chapter 3", "a", "b"}));
}

// Each ChapterInfo gives a title, a confidence and the index of its start block. The first chapter
// also takes the blocks before its start (0 and 1), and each chapter runs up to the next start.
TEST(ChapterDetector, SplitsAtTheGivenStarts) {
  using chapter_detector::ChapterInfo;
  const auto blocks = blocks_of({"0", "1", "2", "3", "4", "5"});
  const auto chapters = ChapterDetector::split_blocks_by_chapters(
      blocks, {ChapterInfo{"A", "explicit", 2}, ChapterInfo{"B", "inferred", 4}});
  ASSERT_EQ(chapters.size(), 2U);
  EXPECT_EQ(chapters[0].title, "A");
  EXPECT_EQ(block_texts(chapters[0]), (Texts{"0", "1", "2", "3"}));
  EXPECT_EQ(chapters[1].confidence_level, "inferred");
  EXPECT_EQ(block_texts(chapters[1]), (Texts{"4", "5"}));
}

TEST(ChapterDetector, WithoutStartsTheWholeBookIsOneChapter) {
  const auto chapters = ChapterDetector().detect(blocks_of({"one", "two", "three"}));
  ASSERT_EQ(chapters.size(), 1U);
  EXPECT_EQ(chapters[0].title, "全文");
  EXPECT_EQ(block_texts(chapters[0]), (Texts{"one", "two", "three"}));
}

// The stream hands on the chapters detect() makes, wherever the book is cut into batches: the
// heading rule as soon as a heading comes (the blocks before it, held or in the same batch,
// opening the first chapter), the other rules and the whole book at the end.
TEST(ChapterStream, HandsOnTheDetectorsChaptersWhereverTheBatchesAreCut) {
  const BlockData blank = block(" \u3000 ");
  const std::vector<BlockData> books[] = {
      {},
      blocks_of({"第一章 开端", "一段", "第二章 风起", "二段"}),
      blocks_of({"序言", "前言", "第一章 开端", "一段", "第二章 风起", "Chapter 3", "三段"}),
      blocks_of({"Short line", std::string(300, 'p'), "text", "Chapter 1", "body"}),
      blocks_of({"one", "Short line", std::string(300, 'p'), "three"}),
      {block("opening"), blank, blank, blank, block("A Title"), block("text")},
      blocks_of({"one", "two", "three"}),
  };
  const ChapterDetector detector;
  for (const auto& book : books) {
    const auto expected = detector.detect(book);
    // Every batch size from 1 to the book's length, and once with size 1 for the empty book, so
    // that headings and runs of empty blocks fall at every place relative to a cut.
    for (std::size_t batch = 1; batch <= std::max<std::size_t>(book.size(), 1); ++batch) {
      CollectingSink sink;
      ChapterStream stream(detector, sink, irp::RunsText::ValidUtf8);
      // The book is cut into consecutive slices of `batch` blocks; the last slice holds whatever
      // is left.
      for (std::size_t begin = 0; begin < book.size(); begin += batch) {
        const auto end =
            book.begin() + static_cast<std::ptrdiff_t>(std::min(book.size(), begin + batch));
        ASSERT_TRUE(stream.add({book.begin() + static_cast<std::ptrdiff_t>(begin), end}).ok());
      }
      ASSERT_TRUE(stream.finish().ok());
      EXPECT_EQ(stream.block_count(), book.size());
      // The sink's result is taken with the block count the stream reports, and its chapters are
      // compared with what detect() gives for the whole book at once.
      const ParseResult streamed = sink.take({stream.block_count(), ParseQuality::Light});
      ASSERT_EQ(streamed.chapters.size(), expected.size()) << book.size() << " by " << batch;
      for (std::size_t k = 0; k < expected.size(); ++k) {
        EXPECT_EQ(streamed.chapters[k].title, expected[k].title);
        EXPECT_EQ(streamed.chapters[k].confidence_level, expected[k].confidence_level);
        EXPECT_EQ(block_texts(streamed.chapters[k]), block_texts(expected[k]))
            << expected[k].title << ", " << book.size() << " blocks by " << batch;
        expect_irp_chapter(streamed.chapters[k]);
      }
    }
  }
}

}  // namespace
}  // namespace quillspire_lib::parser
