// The plain-text parser over files written by the test: encodings, paragraphs, the decoding
// warning and the read errors.
#include "parser/txt_parser.h"

#include <gtest/gtest.h>

#include "parser/book_file.h"
#include "parser/parser_fixtures.h"
#include "parser/pieces.h"
#include "support/test_support.h"

namespace quillspire_lib::parser {
namespace {

using quillspire_test::block_texts;
using quillspire_test::write_file;
using Texts = std::vector<std::string>;

TEST(TxtParser, JoinsLinesIntoParagraphs) {
  const struct {
    std::string text;
    Texts paragraphs;
  } cases[] = {
      {"第一章\n Hello \nworld\n\nNext", {"第一章 Hello world", "Next"}},
      {"第一章\r\n Hello \r\nworld\r\n\r\nNext\r\n", {"第一章 Hello world", "Next"}},
      {"one" + std::string(10, '\n') + "two", {"one", "two"}},
      {"\n\n  lead\n\u3000\ntrail  \n\n", {"lead", "trail"}},
      {"  \n\t\n", {}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(split_paragraphs(c.text), c.paragraphs) << c.text;
}

// Paragraphs of many short lines, ended by blank lines of every kind.
std::string many_paragraphs(std::size_t count) {
  const char* const blank[] = {"\n", "\r\n", "  \t\n", "\u3000\r\n", "\n\n\n"};
  std::string text;
  for (std::size_t i = 0; i < count; ++i) {
    text += "第" + std::to_string(i) + "段 line one\r\n  line two  \n" + blank[i % 5];
  }
  return text;
}

TEST(TxtParser, PiecesCutAtBlankLinesHoldTheTextsParagraphs) {
  const std::string texts[] = {
      many_paragraphs(40),
      many_paragraphs(40) + "last line without a feed",
      std::string(300, 'x') + "\n" + std::string(300, 'y'),  // no blank line to cut at
      std::string(200, '\n'),
      "one\n\n",
      "",
  };
  for (const std::string& text : texts) {
    for (std::size_t count = 1; count <= 9; ++count) {
      const auto pieces = paragraph_pieces(text, count);
      ASSERT_FALSE(pieces.empty());
      EXPECT_LE(pieces.size(), count);
      std::string joined;
      Texts paragraphs;
      for (std::string_view piece : pieces) {
        EXPECT_EQ(piece.data(), text.data() + joined.size()) << "a gap before a piece";
        joined.append(piece);
        for (auto& p : split_paragraphs(piece)) paragraphs.push_back(std::move(p));
      }
      EXPECT_EQ(joined, text);
      EXPECT_EQ(paragraphs, split_paragraphs(text)) << count << " pieces of " << text.size();
      if (&text == &texts[0]) {
        EXPECT_EQ(pieces.size(), count);  // enough blank lines to cut at anywhere
      }
    }
  }
}

// Pieces of 64 KiB walked in slices of 8 KiB: a text of a few hundred kilobytes takes the
// paths of a book of many megabytes with the parser's own sizes (several pieces made at once,
// each walked and given back a slice at a time).
constexpr TxtParserLimits kSmallLimits{.min_piece_bytes = std::size_t{64} << 10,
                                       .slice_bytes = std::size_t{8} << 10};

TEST(TxtParser, LimitsAreTwoMebibytePiecesWalkedInQuarterMebibyteSlices) {
  const TxtParserLimits limits;
  EXPECT_EQ(limits.min_piece_bytes, std::size_t{2} << 20);
  EXPECT_EQ(limits.slice_bytes, std::size_t{256} << 10);
}

TEST(TxtParser, ALongTextWalkedInPiecesGivesTheParagraphsOfOneWalk) {
  const std::string text = many_paragraphs(5'000);  // long enough to be walked in pieces
  ASSERT_GT(piece_count(text.size(), kSmallLimits.min_piece_bytes), 1U);
  const ParseResult result = parse_plain_text(text, kSmallLimits);
  Texts blocks;
  for (const auto& chapter : result.chapters) {
    for (auto& t : block_texts(chapter)) blocks.push_back(std::move(t));
  }
  EXPECT_EQ(result.total_blocks, blocks.size());
  EXPECT_EQ(blocks, split_paragraphs(text));
}

class TxtParserFiles : public ::testing::Test {
 protected:
  Result<ParseResult> parse_bytes(const std::string& bytes, TxtParserLimits limits = {}) {
    return TxtParser(limits).parse(write_file(dir_.path() / "book.txt", bytes), 1, connection_);
  }
  Texts first_chapter_texts(const std::string& bytes) {
    auto result = parse_bytes(bytes);
    EXPECT_TRUE(result) << result.error();
    return result ? block_texts(result->chapters.at(0)) : Texts{};
  }

  quillspire_test::TempDir dir_;
  db::Connection connection_;
};

TEST_F(TxtParserFiles, DecodesByMarkThenUtf8ThenGbk) {
  const std::string text = "第一章 开端\n\n正文";
  const struct {
    std::string bytes;
    Texts texts;
  } cases[] = {
      {text, {"第一章 开端", "正文"}},
      {"\xEF\xBB\xBF" + text, {"第一章 开端", "正文"}},
      {"\xB5\xDA\xD2\xBB\xD5\xC2\x20\xBF\xAA\xB6\xCB\n\n\xD5\xFD\xCE\xC4", {"第一章 开端", "正文"}},
      {std::string("\xFF\xFE"
                   "A\0\n\0\n\0-N",
                   10),
       {"A", "中"}},
      {std::string("\xFE\xFF\0A\0\n\0\nN-", 10), {"A", "中"}},
  };
  for (const auto& c : cases) EXPECT_EQ(first_chapter_texts(c.bytes), c.texts) << c.bytes;
}

TEST_F(TxtParserFiles, WarnsOncePerFileWhenInputWasReplaced) {
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(first_chapter_texts("caf\xE9"), (Texts{"caf\uFFFD"}));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), std::string(kDecodeWarningText) + "\n");

  ::testing::internal::CaptureStderr();
  first_chapter_texts(std::string("\xFF\xFE\x00\xDC\x00\xDC", 6));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "警告：文件解码时出现错误，可能存在乱码\n");

  ::testing::internal::CaptureStderr();
  first_chapter_texts("clean text");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

// GBK decoded a slice at a time, by several threads, still warns once for the whole file.
TEST_F(TxtParserFiles, WarnsOnceForAGbkBookReplacedInSeveralPlaces) {
  std::string gbk;
  while (gbk.size() < (std::size_t{80} << 10)) gbk += "\xD5\xFD\xCE\xC4\xD5\xFD\xCE\xC4\n\n";
  const std::string malformed = "\xD5\xFD\x81\n\n";  // a lead byte with no trail
  const std::string bytes = malformed + gbk + malformed + gbk + malformed;
  ASSERT_GT(piece_count(bytes.size(), kSmallLimits.min_piece_bytes), 1U);
  ::testing::internal::CaptureStderr();
  auto result = parse_bytes(bytes, kSmallLimits);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), std::string(kDecodeWarningText) + "\n");
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(block_texts(result->chapters.at(0)).at(0), "正\uFFFD");
}

TEST_F(TxtParserFiles, KeepsEveryBlockAndCountsThem) {
  auto result = parse_bytes("Preface\n\nNotes\n\nChapter 1\n\nOne\n\nChapter 2\n\nTwo");
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(result->total_blocks, 6U);
  EXPECT_EQ(result->quality, ParseQuality::Light);
  ASSERT_EQ(result->chapters.size(), 2U);
  EXPECT_EQ(block_texts(result->chapters[0]), (Texts{"Preface", "Notes", "Chapter 1", "One"}));
  EXPECT_EQ(block_texts(result->chapters[1]), (Texts{"Chapter 2", "Two"}));
  for (const auto& chapter : result->chapters) {
    for (const auto& block : chapter.blocks) {
      EXPECT_EQ(block.block_type, "paragraph");
      ASSERT_EQ(block.runs.size(), 1U);
      EXPECT_TRUE(block.runs[0].marks.empty());
    }
  }
}

TEST_F(TxtParserFiles, EmptyTextGivesOneEmptyWholeBook) {
  for (const std::string bytes : {"", "\xEF\xBB\xBF", "\xFF\xFE", " \n\t\r\n\n"}) {
    auto result = parse_bytes(bytes);
    ASSERT_TRUE(result) << result.error();
    EXPECT_EQ(result->total_blocks, 0U);
    ASSERT_EQ(result->chapters.size(), 1U);
    EXPECT_EQ(result->chapters[0].title, "全文");
    EXPECT_TRUE(result->chapters[0].blocks.empty());
  }
}

// A book long enough to be walked in pieces and slices, read from its file a slice at a time,
// gives the chapters and blocks of the same text parsed from a buffer that is kept: in UTF-8
// with CRLF and LF lines, lines of Chinese text joined without a blank, headings everywhere,
// after a byte-order mark with a line longer than a slice, and in GBK.
TEST_F(TxtParserFiles, ALongBookFromItsFileGivesTheChaptersOfItsTextKept) {
  // One paragraph in UTF-8 and the same in GBK: "第一章" "正文" lines that join without a
  // blank, then "开端".
  const std::string utf8_paragraph = "第一章\n\n正文\n正文\r\n开端\n\n";
  const std::string gbk_paragraph =
      "\xB5\xDA\xD2\xBB\xD5\xC2\n\n\xD5\xFD\xCE\xC4\n\xD5\xFD\xCE\xC4\r\n\xBF\xAA\xB6\xCB\n\n";
  const auto repeated = [](const std::string& unit, std::size_t times) {
    std::string text;
    for (std::size_t i = 0; i < times; ++i) text += unit;
    return text;
  };
  const std::string with_filler = utf8_paragraph + many_paragraphs(40);
  // Blank lines of ASCII white space, a line of ideographic spaces (blank once decoded, never
  // a place to cut the GBK bytes at), and a paragraph of lines longer than the slices the
  // bytes are decoded in.
  const std::string utf8_blanks = "开端\n \t\r\n\u3000\u3000\n正文\n\n";
  const std::string gbk_blanks = "\xBF\xAA\xB6\xCB\n \t\r\n\xA1\xA1\xA1\xA1\n\xD5\xFD\xCE\xC4\n\n";
  const std::string utf8_long = repeated("正文\n", 6'000) + "\n";
  const std::string gbk_long = repeated("\xD5\xFD\xCE\xC4\n", 6'000) + "\n";
  const struct {
    std::string bytes;
    std::string text;
  } cases[] = {
      // each over 200 KiB: several pieces of kSmallLimits
      {repeated(with_filler, 150), repeated(with_filler, 150)},
      {"\xEF\xBB\xBF" + repeated(with_filler, 100) + repeated("正文", 5'000) + "\n\n" +
           repeated(with_filler, 50),
       repeated(with_filler, 100) + repeated("正文", 5'000) + "\n\n" + repeated(with_filler, 50)},
      {repeated(gbk_paragraph, 10'000), repeated(utf8_paragraph, 10'000)},
      {repeated(gbk_paragraph + gbk_blanks, 4'000) + gbk_long + repeated(gbk_blanks, 1'000),
       repeated(utf8_paragraph + utf8_blanks, 4'000) + utf8_long + repeated(utf8_blanks, 1'000)},
  };
  for (const auto& c : cases) {
    ASSERT_GT(c.bytes.size(), std::size_t{200} << 10);
    auto parsed = parse_bytes(c.bytes, kSmallLimits);
    ASSERT_TRUE(parsed) << parsed.error();
    const ParseResult kept = parse_plain_text(c.text);
    ASSERT_GT(kept.chapters.size(), 100U);
    EXPECT_EQ(parsed->total_blocks, kept.total_blocks);
    ASSERT_EQ(parsed->chapters.size(), kept.chapters.size());
    for (std::size_t i = 0; i < kept.chapters.size(); ++i) {
      ASSERT_EQ(parsed->chapters[i].title, kept.chapters[i].title) << i;
      ASSERT_EQ(block_texts(parsed->chapters[i]), block_texts(kept.chapters[i])) << i;
    }
  }
}

TEST(BookFile, ReportsWhyAFileCannotBeRead) {
  quillspire_test::TempDir dir;
  db::Connection connection;
  const struct {
    std::filesystem::path path;
    std::string error;
  } cases[] = {
      {dir.path() / "missing.txt", "读取文件失败: No such file or directory (os error 2)"},
      {dir.path(), "读取文件失败: Is a directory (os error 21)"},
      // Cut at the NUL the path would name the directory itself.
      {dir.path().native() + std::string("\0/x.txt", 7), "文件不存在"},
  };
  for (const auto& c : cases) {
    auto result = TxtParser().parse(c.path, 1, connection);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), c.error);
  }
}

}  // namespace
}  // namespace quillspire_lib::parser
