// How the lines of a paragraph join: a blank between Latin words and between Latin and Chinese
// text, nothing between wide East Asian characters, a blank again in Korean.
#include "parser/line_join.h"

#include <gtest/gtest.h>

#include "parser/pdf_parser.h"
#include "parser/txt_parser.h"

namespace quillspire_lib::parser {
namespace {

// The two lines of a paragraph, and the paragraph they make.
const struct {
  const char* first;
  const char* second;
  const char* joined;
} kBreaks[] = {
    {"更新", "的内容", "更新的内容"},  // Han
    {"翻", "译版本", "翻译版本"},
    {"日本語の", "かなとカナ", "日本語のかなとカナ"},  // kana
    {"他说：", "“你好。”", "他说：“你好。”"},          // fullwidth colon, then a quotation mark
    {"“你好。”", "他说", "“你好。”他说"},
    {"等待", "……然后", "等待……然后"},  // ellipsis and dashes of ambiguous width
    {"他说——", "不", "他说——不"},
    {"第１２章", "ＡＢＣ全角", "第１２章ＡＢＣ全角"},  // fullwidth forms
    {"ｶﾀｶﾅ", "ﾃｽﾄ", "ｶﾀｶﾅﾃｽﾄ"},                        // halfwidth katakana
    {"Hello", "world", "Hello world"},                 // Latin
    {"“Yes,”", "he said", "“Yes,” he said"},
    {"使用", "Debian 系统", "使用 Debian 系统"},  // Chinese, then Latin
    {"安装 Debian", "系统", "安装 Debian 系统"},
    {"版本 1.2", "发布", "版本 1.2 发布"},
    {"Café", "中文", "Café 中文"},  // an accented letter is of ambiguous width, not punctuation
    {"Это", "текст", "Это текст"},  // Cyrillic letters of ambiguous width
    {"한국어", "문장입니다", "한국어 문장입니다"},  // Hangul spaces its words
    {"中文", "한국어", "中文 한국어"},
    {"ﾊﾝｸﾞﾙ", "ﾡﾢ", "ﾊﾝｸﾞﾙ ﾡﾢ"},  // halfwidth Hangul letters are Hangul too
    {"“", "”", "“ ”"},            // ambiguous on both sides
};

TEST(LineJoin, PlainTextParagraphsJoinTheirLinesByTheCharactersAtTheBreak) {
  for (const auto& c : kBreaks) {
    const std::string text = std::string(c.first) + "\r\n  " + c.second + "  \n\nNext";
    EXPECT_EQ(split_paragraphs(text), (std::vector<std::string>{c.joined, "Next"})) << text;
  }
}

TEST(LineJoin, PdfParagraphsJoinTheirLinesTheSameWay) {
  for (const auto& c : kBreaks) {
    const std::string text = std::string(c.first) + "\n" + c.second + "\n\nEnd";
    auto result = parse_pdf_text(text);
    ASSERT_TRUE(result) << result.error();
    ASSERT_EQ(result->chapters.size(), 1u);
    const auto& blocks = result->chapters[0].blocks;
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].runs.at(0).text, c.joined) << text;
  }
  // A carriage return before the line feed stays, and so does the blank after it.
  EXPECT_EQ(join_line_feeds("更新\r\n的内容"), "更新\r 的内容");
  EXPECT_EQ(join_line_feeds("中\n文\nA\n中\n"), "中文 A 中 ");
}

TEST(LineJoin, IllFormedOrEmptySidesKeepTheBlank) {
  EXPECT_FALSE(lines_join_without_space("", "中"));
  EXPECT_FALSE(lines_join_without_space("中", ""));
  EXPECT_FALSE(lines_join_without_space("中\xE4\xB8", "文"));  // a cut sequence
  EXPECT_FALSE(lines_join_without_space("中", "\xB8\xAD文"));
  EXPECT_TRUE(lines_join_without_space("中", "文"));
}

}  // namespace
}  // namespace quillspire_lib::parser
