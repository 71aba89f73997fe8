// The open-file dialog's patterns match an extension in any case of its letters.
#include "shell/common/file_patterns.h"

#include <fnmatch.h>
#include <gtest/gtest.h>

namespace {

using quillspire_lib::case_blind_pattern;

// Each letter of the extension becomes a bracket pair of its lower and upper case, and a digit
// stays as it is, as "mp4" giving "[mM][pP]4" shows.
TEST(FilePatterns, MatchEveryCaseOfTheExtensionAndNothingElse) {
  EXPECT_EQ(case_blind_pattern("epub"), "*.[eE][pP][uU][bB]");
  EXPECT_EQ(case_blind_pattern("mp4"), "*.[mM][pP]4");
  struct Case {
    const char* extension;
    const char* name;
    bool matches;
  };
  const Case cases[] = {
      {"epub", "book.epub", true},      {"epub", "BOOK.EPUB", true},
      {"epub", "Book.ePub", true},      {"epub", "book.epub.txt", false},
      {"markdown", "a.MarkDown", true}, {"md", "notes.md", true},
      {"md", "notes.mdx", false},       {"pdf", "pdf", false},
  };
  for (const auto& c : cases) {
    // fnmatch returns 0 on a match; "book.epub.txt" fails because the extension must end the name,
    // and "pdf" fails because it has no dot.
    EXPECT_EQ(fnmatch(case_blind_pattern(c.extension).c_str(), c.name, 0) == 0, c.matches)
        << c.extension << " ~ " << c.name;
  }
}

}  // namespace
