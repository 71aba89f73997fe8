// The PDF parser: paragraphs cut at blank lines of the extracted text, the messages for files
// without text or that do not load, and extraction from small PDF files written by the test.
#include "parser/pdf_parser.h"

#include <gtest/gtest.h>

#include "parser/parser_fixtures.h"
#include "parser/pdf_text.h"
#include "support/test_support.h"

namespace quillspire_lib::parser {
namespace {

using quillspire_test::block_texts;
using quillspire_test::make_text_pdf;
using quillspire_test::write_file;
using Texts = std::vector<std::string>;

Texts all_block_texts(const ParseResult& result) {
  Texts texts;
  for (const auto& chapter : result.chapters) {
    for (auto& text : block_texts(chapter)) texts.push_back(std::move(text));
  }
  return texts;
}

TEST(PdfParser, CutsParagraphsAtBlankLines) {
  const struct {
    std::string text;
    Texts blocks;
  } cases[] = {
      {"Title\n\nFirst line\nsecond line\n\n\n\nEnd", {"Title", "First line second line", "End"}},
      {"one\ntwo\nthree", {"one two three"}},
      {"a\r\n\r\nb", {"a\r \r b"}},  // only two line feeds in a row cut; returns stay
      {"\n\n  padded \n\n\u3000\n\nlast\n", {"padded", "last"}},
  };
  for (const auto& c : cases) {
    auto result = parse_pdf_text(c.text);
    ASSERT_TRUE(result) << result.error();
    EXPECT_EQ(all_block_texts(*result), c.blocks) << c.text;
    EXPECT_EQ(result->total_blocks, c.blocks.size());
    EXPECT_EQ(result->quality, ParseQuality::Light);
  }
}

TEST(PdfParser, RefusesTextWithoutAnythingButWhiteSpace) {
  EXPECT_EQ(std::string(kPdfNoTextMessage).size(), 228U);
  EXPECT_EQ(std::string(kPdfNoTextMessage),
            "此 PDF 文件无法提取文本内容。\n\n可能原因：\n1. 这是扫描版 PDF（图片格式），需要 OCR "
            "识别\n2. PDF 文件已加密或受保护\n\n建议：\n- 使用文字版 PDF\n- 或使用 OCR "
            "工具转换后再导入");
  for (const std::string text : {"", "\n\n \n", "\f\f\f", " \u3000\n"}) {
    auto result = parse_pdf_text(text);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), kPdfNoTextMessage);
  }
}

TEST(PdfText, ExtractsBlocksAndPagesSeparatedByBlankLines) {
  const std::string pdf = make_text_pdf(
      {{{"Chapter 1 Start"}, {"First line", "second line"}}, {{"Chapter 2"}, {"End"}}, {}});
  auto text = extract_pdf_text(pdf);
  ASSERT_TRUE(text) << text.error();
  EXPECT_EQ(*text, "Chapter 1 Start\n\nFirst line\nsecond line\n\nChapter 2\n\nEnd\n\n");
}

// However many workers share the pages, and in runs of whatever length, the text keeps the
// pages' order; pages without text add nothing wherever they fall.
TEST(PdfText, PagesReadBySeveralWorkersJoinInTheirOrder) {
  std::vector<quillspire_test::PdfPage> pages;
  std::string expected;
  for (int i = 0; i < 37; ++i) {
    if (i % 5 == 3) {
      pages.push_back({});
      continue;
    }
    const std::string n = std::to_string(i);
    pages.push_back({{"Page " + n}, {"first of " + n, "second of " + n}});
    expected += "Page " + n + "\n\nfirst of " + n + "\nsecond of " + n + "\n\n";
  }
  const std::string pdf = make_text_pdf(pages);
  const PdfExtraction cases[] = {{1, 16}, {2, 1}, {3, 4}, {4, 16}, {8, 100}, {0, 0}};
  for (const PdfExtraction& how : cases) {
    auto text = extract_pdf_text(pdf, how);
    ASSERT_TRUE(text) << text.error();
    EXPECT_EQ(*text, expected) << how.workers << " workers, runs of " << how.pages_per_run;
    // Handed on piece by piece, each piece is whole pages and the pieces keep their order.
    std::string joined;
    auto read = extract_pdf_text(pdf, how, [&](std::string&& piece) {
      EXPECT_TRUE(piece.empty() || piece.ends_with("\n\n")) << piece;
      joined += piece;
    });
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(joined, expected) << how.workers << " workers, runs of " << how.pages_per_run;
  }

  // The parser makes the blocks of each piece as it comes: the blocks of the whole text.
  quillspire_test::TempDir dir;
  db::Connection connection;
  auto parsed = PdfParser().parse(write_file(dir.path() / "book.pdf", pdf), 1, connection);
  ASSERT_TRUE(parsed) << parsed.error();
  auto whole = parse_pdf_text(expected);
  ASSERT_TRUE(whole) << whole.error();
  EXPECT_EQ(all_block_texts(*parsed), all_block_texts(*whole));
  EXPECT_EQ(parsed->total_blocks, whole->total_blocks);
}

// Extraction that may end early takes pages until the text so far is enough, and no further.
TEST(PdfText, EndsAfterThePageThatMakesTheTextEnough) {
  quillspire_test::TempDir dir;
  const auto pdf =
      write_file(dir.path() / "book.pdf", make_text_pdf({{{"one"}}, {}, {{"two"}}, {{"three"}}}));
  const struct {
    std::size_t enough_at;  // bytes of text
    const char* text;
  } cases[] = {{1, "one\n\n"}, {6, "one\n\ntwo\n\n"}, {1000, "one\n\ntwo\n\nthree\n\n"}};
  for (const auto& c : cases) {
    auto text = extract_pdf_text(
        pdf, [&](const std::string& so_far) { return so_far.size() >= c.enough_at; });
    ASSERT_TRUE(text) << text.error();
    EXPECT_EQ(*text, c.text) << c.enough_at;
  }
}

TEST(PdfParser, ParsesAPdfFileIntoChapters) {
  quillspire_test::TempDir dir;
  db::Connection connection;
  const auto path =
      write_file(dir.path() / "book.pdf",
                 make_text_pdf({{{"Foreword"}, {"Chapter 1 Start"}, {"First line", "second line"}},
                                {{"Chapter 2"}, {"End"}}}));
  auto result = PdfParser().parse(path, 1, connection);
  ASSERT_TRUE(result) << result.error();
  ASSERT_EQ(result->chapters.size(), 2U);
  EXPECT_EQ(result->chapters[0].title, "Chapter 1 Start");
  EXPECT_EQ(block_texts(result->chapters[0]),
            (Texts{"Foreword", "Chapter 1 Start", "First line second line"}));
  EXPECT_EQ(block_texts(result->chapters[1]), (Texts{"Chapter 2", "End"}));
  EXPECT_EQ(result->total_blocks, 5U);
}

TEST(PdfParser, ExplainsFilesItCannotRead) {
  quillspire_test::TempDir dir;
  db::Connection connection;
  const auto garbage = write_file(dir.path() / "garbage.pdf", "%PDF-1.4\nthis is no document\n");
  const auto blank = write_file(dir.path() / "blank.pdf", make_text_pdf({{}, {}}));

  // The library's own complaints about the broken file stay off the standard error stream.
  ::testing::internal::CaptureStderr();
  auto broken = PdfParser().parse(garbage, 1, connection);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  ASSERT_FALSE(broken);
  EXPECT_EQ(broken.error(),
            "PDF 解析失败: 无法打开文档（文件已损坏或不是 PDF）。可能是扫描版 PDF，暂不支持");

  const auto locked = write_file(dir.path() / "locked.pdf", make_text_pdf({{{"Secret"}}}, true));
  auto refused = PdfParser().parse(locked, 1, connection);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "PDF 解析失败: 文档已加密，需要密码。可能是扫描版 PDF，暂不支持");

  auto empty = PdfParser().parse(blank, 1, connection);
  ASSERT_FALSE(empty);
  EXPECT_EQ(empty.error(), kPdfNoTextMessage);

  auto missing = PdfParser().parse(dir.path() / "none.pdf", 1, connection);
  EXPECT_EQ(missing.error(), "读取文件失败: No such file or directory (os error 2)");
  auto nul = PdfParser().parse(dir.path().native() + std::string("\0.pdf", 5), 1, connection);
  EXPECT_EQ(nul.error(), "文件不存在");
}

}  // namespace
}  // namespace quillspire_lib::parser
