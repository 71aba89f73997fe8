// The Markdown parser: ATX heading lines found by bytes, one chapter each, every chapter
// holding the whole file.
#include "parser/md_parser.h"

#include <gtest/gtest.h>

#include "parser/parser_fixtures.h"
#include "support/test_support.h"

namespace quillspire_lib::parser {
namespace {

using quillspire_test::chapter_titles;
using Titles = std::vector<std::string>;

// Each row is a line and the heading it should give. One to six '#' followed by a single space
// make a heading, and the rest is the title. Trailing white space, U+3000 included, is trimmed,
// but a closing "##" stays in the title. A leading space, a tab after the hashes, seven hashes, or
// a UTF-8 byte order mark in front all give no heading, and "# " gives an empty title.
TEST(MarkdownParser, RecognisesAtxHeadingLines) {
  const struct {
    std::string line;
    std::optional<std::string> title;
    int32_t level;
  } cases[] = {
      {"# Intro", "Intro", 1},
      {"## Part A ##", "Part A ##", 2},
      {"###### Deep", "Deep", 6},
      {"#  spaced\u3000", "spaced", 1},
      {"# ", "", 1},
      {"####### Seven", std::nullopt, 0},
      {"#NoBlank", std::nullopt, 0},
      {" # Indented", std::nullopt, 0},
      {"#\tTab", std::nullopt, 0},
      {"#", std::nullopt, 0},
      {"###", std::nullopt, 0},
      {"", std::nullopt, 0},
      {"\xEF\xBB\xBF# Marked", std::nullopt, 0},
  };
  for (const auto& c : cases) {
    const auto heading = markdown_heading(c.line);
    ASSERT_EQ(heading.has_value(), c.title.has_value()) << c.line;
    // Rows without a title carry level 0 only as filler, so their level is never compared.
    if (!heading) continue;
    EXPECT_EQ(heading->title, *c.title) << c.line;
    EXPECT_EQ(heading->level, c.level) << c.line;
  }
}

// The text mixes CRLF and LF endings and holds a heading inside a ``` fence. That fenced line
// still becomes a chapter, and the lead text before the first heading makes no chapter of its own.
TEST(MarkdownParser, MakesOneChapterPerHeadingWithTheWholeText) {
  const std::string text =
      "Lead text\r\n# Intro\r\nbody\r\n## Part A ##\n```\n# In a fence\n```\n###### Deep";
  const ParseResult result = parse_markdown_text(text);
  EXPECT_EQ(chapter_titles(result), (Titles{"Intro", "Part A ##", "In a fence", "Deep"}));
  // The levels follow the hash count of each line, so "# In a fence" is level 1.
  const std::vector<int32_t> levels = {1, 2, 1, 6};
  for (std::size_t i = 0; i < result.chapters.size(); ++i) {
    const ChapterData& chapter = result.chapters[i];
    EXPECT_EQ(chapter.heading_level, levels[i]);
    EXPECT_EQ(chapter.confidence_level, "explicit");
    EXPECT_EQ(chapter.render_mode, "markdown");
    // The first chapter carries the book's text; the others show it from there.
    if (i == 0) {
      EXPECT_EQ(chapter.raw_html, text);
    } else {
      EXPECT_FALSE(chapter.raw_html);
    }
    // Markdown chapters hold no blocks, so the result's total_blocks is zero as well.
    EXPECT_TRUE(chapter.blocks.empty());
  }
  EXPECT_EQ(result.total_blocks, 0U);
  EXPECT_EQ(result.quality, ParseQuality::Native);
}

// With no heading line, even for empty text, the result is one chapter with the fixed title,
// "linear" confidence, level 1 and the whole text as raw_html.
TEST(MarkdownParser, TextWithoutHeadingsIsOneWholeBook) {
  for (const std::string text : {"", "plain\n#NoBlank\n", "\xEF\xBB\xBF# Marked\n"}) {
    const ParseResult result = parse_markdown_text(text);
    ASSERT_EQ(result.chapters.size(), 1U) << text;
    const ChapterData& chapter = result.chapters[0];
    EXPECT_EQ(chapter.title, "全文");
    EXPECT_EQ(chapter.confidence_level, "linear");
    EXPECT_EQ(chapter.heading_level, 1);
    EXPECT_EQ(chapter.raw_html, text);
  }
}

TEST(MarkdownParser, ReadsValidUtf8FilesOnly) {
  quillspire_test::TempDir dir;
  db::Connection connection;
  auto good = MarkdownParser().parse(
      quillspire_test::write_file(dir.path() / "a.md", "# 标题\n正文"), 1, connection);
  ASSERT_TRUE(good) << good.error();
  EXPECT_EQ(chapter_titles(*good), (Titles{"标题"}));

  // 0xE9 here is a lead byte with no continuation bytes, so the file is not valid UTF-8 and the
  // read fails rather than yielding chapters.
  auto bad = MarkdownParser().parse(quillspire_test::write_file(dir.path() / "b.md", "# caf\xE9"),
                                    1, connection);
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error(), "读取文件失败: stream did not contain valid UTF-8");

  auto missing = MarkdownParser().parse(dir.path() / "none.md", 1, connection);
  EXPECT_EQ(missing.error(), "读取文件失败: No such file or directory (os error 2)");
  // The two-argument string constructor keeps the embedded NUL, which a plain literal would stop
  // at. Such a path gets its own message, different from that of a missing file.
  auto nul = MarkdownParser().parse(dir.path().native() + std::string("\0.md", 4), 1, connection);
  EXPECT_EQ(nul.error(), "文件不存在");
}

}  // namespace
}  // namespace quillspire_lib::parser
