// The plain-text parser's claim that its runs are valid UTF-8, which lets the book store write
// them unchecked: it must hold whatever bytes the file held.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/utf8.h"
#include "parser/txt_parser.h"

namespace quillspire_lib::parser {
namespace {

// Reserves the full length once, then appends; zero times or an empty text gives an empty string.
std::string repeated(const std::string& text, std::size_t times) {
  std::string out;
  out.reserve(text.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += text;
  return out;
}

TEST(TxtRuns, EveryRunIsValidUtf8WhateverTheBytes) {
  const std::string gbk_chapter = "\xB5\xDA\xD2\xBB\xD5\xC2\x20\xBF\xAA\xB6\xCB";  // 第一章 开端
  // Each case is a name for the failure message and the raw file bytes. The last case is about 51
  // bytes repeated 80,000 times, over 4 MB, which is more than one piece at the default
  // two-mebibyte piece size, and it ends in the first two bytes of a three-byte UTF-8 sequence.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"UTF-8, full-width spaces and CRLF",
       "第一章\r\n\r\n\xE3\x80\x80\xE3\x80\x80正文\xE3\x80\x80\r\n"},
      {"UTF-8 with its mark", "\xEF\xBB\xBF第一章\n\n正文\n"},
      {"UTF-16LE with its mark", std::string("\xFF\xFE\x2C\x7B\x0A\x00\x0A\x00\x63\x6B", 10)},
      {"GBK", gbk_chapter + "\n\n" + gbk_chapter + "\xFF\n"},
      {"malformed UTF-8 at line ends", "abc\xE4\xB8\n\n\xE4\xB8\xAD\xE4\n\xF0\x9F\n\xC0\xAF x\n"},
      {"a lone continuation byte after a space", "a \x80\n\n\x80\x80 \n"},
      {"a long text cut in pieces, malformed once",
       repeated("第一章 开端\n\n\xE3\x80\x80正文一行，\n又一行。\n\n", 80'000) + "\xE4\xB8"},
  };
  for (const auto& [name, bytes] : cases) {
    const ParseResult result = parse_plain_text(bytes);
    // The flag must hold, and each run is also checked below on its own, so a flag that is set
    // while a run is malformed fails here.
    EXPECT_TRUE(result.runs_valid_utf8) << name;
    std::size_t runs = 0;
    for (const ChapterData& chapter : result.chapters) {
      for (const BlockData& block : chapter.blocks) {
        for (const auto& run : block.runs) {
          ++runs;
          ASSERT_TRUE(is_valid_utf8(run.text)) << name << ": " << run.text;
          // Plain text gives marks with no attributes.
          for (const auto& mark : run.marks) EXPECT_FALSE(mark.attributes) << name;
        }
      }
    }
    // Guards against a case that yields no runs, which would pass the checks above without testing
    // anything.
    EXPECT_GT(runs, 0u) << name;
  }
}

}  // namespace
}  // namespace quillspire_lib::parser
