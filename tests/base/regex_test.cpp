// The PCRE2 wrapper: Unicode classes in matching, replacing every match, and the errors of a
// pattern that does not compile and of a replacement that cannot be made.
#include "base/regex.h"

#include <gtest/gtest.h>

namespace quillspire_test {
namespace {

using quillspire_lib::Regex;

Regex compiled(const char* pattern) {
  auto regex = Regex::compile(pattern);
  EXPECT_TRUE(regex) << pattern;
  return std::move(regex).value();
}

TEST(Regex, MatchesWithUnicodeClasses) {
  const struct {
    const char* pattern;
    const char* text;
    bool matches;
  } cases[] = {
      {R"(^第\s*\d+\s*章)", "第　１２ 章 开始", true},  // full-width space and digits
      {R"(^Chapter\s+\d+)", "Chapter 3", true},
      {R"(^Chapter\s+\d+)", "The Chapter 3", false},
      {R"(^(\w+)$)", "读书", true},
      {"", "", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(compiled(c.pattern).matches(c.text), c.matches) << c.pattern << " / " << c.text;
  }
}

TEST(Regex, ReplacesEveryMatchAndGrowsTheOutput) {
  EXPECT_EQ(*compiled(R"(\s+)").replace_all("a  b\t\nc", " "), "a b c");
  EXPECT_EQ(*compiled("<[^>]*>").replace_all("<p>x</p><br/>y", ""), "xy");
  const std::string many(1000, 'a');
  EXPECT_EQ(compiled("a").replace_all(many, "bb")->size(), 2000u);  // longer than the subject
}

TEST(Regex, FailuresCarryPcre2Texts) {
  auto broken = Regex::compile("(unclosed");
  ASSERT_FALSE(broken);
  EXPECT_EQ(broken.error().offset, 9u);
  EXPECT_EQ(broken.error().message, "missing closing parenthesis");

  auto replaced = compiled("a").replace_all("a", "$9");
  ASSERT_FALSE(replaced);
  EXPECT_EQ(replaced.error(), "unknown substring");
}

}  // namespace
}  // namespace quillspire_test
