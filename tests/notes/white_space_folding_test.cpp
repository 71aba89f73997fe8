// White space folding: every kind of white space the search folds is found wherever it falls in
// a text (the scan reads 16 bytes a step, so before, across and after those steps), and the
// characters that share its first bytes are not taken for it.
#include "notes/white_space_folding.h"

#include <gtest/gtest.h>

#include <string>

namespace quillspire_lib {
namespace {

bool folds(const std::string& text) {
  return needs_folding(text.c_str(), text.size());
}

std::string folded(const std::string& text) {
  std::string out = "left over";
  fold_into(out, text.c_str());
  return out;
}

TEST(WhiteSpaceFolding, FindsEverySpaceAtEveryOffset) {
  const char* const spaces[] = {"\t",     "\n",     "\v",     "\f",     "\r",      "  ",
                                "\u0085", "\u00a0", "\u1680", "\u2000", "\u200a",  "\u2028",
                                "\u2029", "\u202f", "\u205f", "\u3000", " \u00a0", "\u3000\t \n"};
  // Characters whose first bytes are a space's, and a single space.
  const char* const others[] = {" ",      "\u00a9", "\u00e9", "\u1681", "\u200b",  "\u2014",
                                "\u2060", "\u3001", "\u3002", "\u9020", "\x01\x08"};
  for (std::size_t before = 0; before < 40; ++before) {
    for (const std::size_t after : {0, 1, 15, 16, 17, 40}) {
      const std::string a(before, 'a'), b(after, 'b');
      for (const char* space : spaces) {
        const std::string text = a + space + b;
        EXPECT_TRUE(folds(text)) << before << " " << after << " " << space;
        EXPECT_EQ(folded(text), a + " " + b) << before << " " << after << " " << space;
      }
      for (const char* other : others) {
        const std::string text = a + other + b;
        EXPECT_FALSE(folds(text)) << before << " " << after << " " << other;
        EXPECT_EQ(folded(text), text) << before << " " << after << " " << other;
      }
    }
  }
}

TEST(WhiteSpaceFolding, ReadsUpToTheFirstNul) {
  const std::string cases[] = {std::string("one\0two  three", 14),
                               std::string(20, 'x') + std::string("\0\t", 2)};
  for (const std::string& text : cases) {
    EXPECT_FALSE(folds(text));
    EXPECT_EQ(folded(text), text.c_str());
  }
  EXPECT_TRUE(folds(std::string("a\tb\0c", 5)));
  EXPECT_FALSE(folds(""));
}

}  // namespace
}  // namespace quillspire_lib
