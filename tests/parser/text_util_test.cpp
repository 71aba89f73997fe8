// Trimming by White_Space, full lower-casing and line splitting.
#include "parser/text_util.h"

#include <gtest/gtest.h>

namespace quillspire_lib::parser {
namespace {

TEST(TextUtil, TrimsUnicodeWhiteSpaceOnly) {
  const struct {
    std::string input, trimmed;
  } cases[] = {
      {"  abc \t\r\n", "abc"},
      {"\u3000第一章\u3000", "第一章"},                // ideographic space
      {"\u0085\u00A0\u2028x\u205F\u202F\u1680", "x"},  // NEL, NBSP, separators
      {"\u200Bx\u200B", "\u200Bx\u200B"},              // zero-width space is no white space
      {"\u001Cx", "\u001Cx"},                          // nor is a file separator
      {"a b", "a b"},
      {" \f\v ", ""},
      {"", ""},
      {" \xFF ", "\xFF"},  // a byte that is no UTF-8 stops trimming
      // at either end, whether it is a stray or the start of a cut sequence
      {"x\u3000\x80", "x\u3000\x80"},
      {"x\u3000\xE3\x80", "x\u3000\xE3\x80"},
      {"\x80\u3000", "\x80"},
      {"\u3000\U0001F600\u3000", "\U0001F600"},
  };
  for (const auto& c : cases) EXPECT_EQ(trim_white_space(c.input), c.trimmed) << c.input;
}

TEST(TextUtil, LowerCasesFullUnicode) {
  EXPECT_EQ(to_lower_unicode("EPUB"), "epub");
  EXPECT_EQ(to_lower_unicode("MarkDown"), "markdown");
  EXPECT_EQ(to_lower_unicode("ÉPUB"), "épub");
  // A capital I with a dot becomes two code points, not one.
  EXPECT_EQ(to_lower_unicode("\u0130"), "i\u0307");
  EXPECT_EQ(to_lower_unicode(""), "");
}

TEST(TextUtil, CountsScalarValues) {
  EXPECT_EQ(count_scalar_values("abc"), 3U);
  EXPECT_EQ(count_scalar_values("第一章\U0001F600"), 4U);
  EXPECT_EQ(count_scalar_values(""), 0U);
}

TEST(TextUtil, SplitsLinesAtLineFeeds) {
  using Lines = std::vector<std::string_view>;
  EXPECT_EQ(split_lines("a\nb"), (Lines{"a", "b"}));
  EXPECT_EQ(split_lines("a\r\nb\r\n"), (Lines{"a", "b"}));
  EXPECT_EQ(split_lines("a\n\n"), (Lines{"a", ""}));
  EXPECT_EQ(split_lines("a\rb\r"), (Lines{"a\rb\r"}));  // a lone carriage return stays
  EXPECT_EQ(split_lines("\n"), (Lines{""}));
  EXPECT_EQ(split_lines(""), Lines{});
}

}  // namespace
}  // namespace quillspire_lib::parser
