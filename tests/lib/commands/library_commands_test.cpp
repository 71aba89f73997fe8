// The library and reading commands through the harness, on rows seeded with SQL.
#include <gtest/gtest.h>

#include "async_import/epub_metadata.h"
#include "lib/commands/seeded_library.h"

namespace {

using quillspire_lib::Json;
using quillspire_test::SeededLibrary;

// Wraps text as an SQL string literal, doubling each single quote; e.g. it's becomes 'it''s'.
std::string quoted(const std::string& text) {
  std::string out = "'";
  for (const char c : text) out += c == '\'' ? std::string("''") : std::string(1, c);
  return out + "'";
}

// The status goes through quoted, so it may hold any text, including the quotes of a failure
// message.
std::string book_sql(int id, const std::string& status = "completed") {
  return "INSERT INTO books (id, title, author, file_path, parse_status) VALUES (" +
         std::to_string(id) + ", 'Book " + std::to_string(id) + "', 'A', '/b/" +
         std::to_string(id) + "', " + quoted(status) + ");";
}

// `count` chapters of book `book` with the indexes 0 to count-1.
std::string chapters_sql(int book, int count) {
  // The recursive query always yields its first row 0, so zero chapters must give no SQL at all.
  if (count == 0) return "";
  // For count 3, n yields 0, 1 and 2, inserting chapters titled c0, c1 and c2 with those indexes.
  return "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < " +
         std::to_string(count) + ") INSERT INTO chapters (book_id, title, chapter_index) SELECT " +
         std::to_string(book) + ", 'c' || i, i FROM n;";
}

std::string progress_sql(int book, int64_t index) {
  return "INSERT INTO reading_progress (book_id, chapter_index, scroll_offset) VALUES (" +
         std::to_string(book) + ", " + std::to_string(index) + ", 0);";
}

TEST(GetBooks, EmptyLibraryAnswersEmptyList) {
  SeededLibrary lib;
  EXPECT_EQ(lib.call("get_books"), Json::parse(R"({"ok":[]})"));
}

TEST(GetBooks, ProgressOfSavedPositions) {
  struct Case {
    int chapters;
    std::optional<int64_t> saved_index;
    int progress;
    const char* status = "completed";
  };
  // The expected values match (index+1)*100/chapters with integer division toward zero and a cap
  // of 100 but no floor: index 4 of 10 gives 50, index 0 of 3 gives 33, index -3 gives -2*100/10 =
  // -20, index 20 gives 210 capped to 100.
  const Case cases[] = {
      {10, std::nullopt, 0},
      {10, 4, 50},
      {10, 9, 100},
      {10, 20, 100},
      {10, -1, 0},
      {10, -3, -20},
      {3, 0, 33},
      {3, 1, 66},
      {0, 5, 0},
      {0, std::nullopt, 0},
      // The largest index a position can hold gives 100 instead of wrapping to a negative sum.
      {10, 2147483647, 100},
      // An index beyond 32 bits cannot be read: no position.
      {10, 4294967296, 0},
      // The chapters of a book still being stored, or of a store cut short, show nothing.
      {10, 4, 0, "parsing"},
      {10, 4, 0, "pending"},
      {10, 4, 0, "failed: 导入中断: 程序在导入完成前退出"},
  };
  // Each case becomes the book whose id is its 1-based position in cases.
  SeededLibrary lib;
  int id = 0;
  for (const auto& c : cases) {
    ++id;
    lib.exec(book_sql(id, c.status) + chapters_sql(id, c.chapters));
    if (c.saved_index) lib.exec(progress_sql(id, *c.saved_index));
  }
  const Json answer = lib.call("get_books");
  ASSERT_TRUE(answer.contains("ok")) << answer;
  const Json& books = answer["ok"];
  ASSERT_EQ(books.size(), std::size(cases));
  for (std::size_t i = 0; i < books.size(); ++i) {
    // Highest id first.
    const int book_id = static_cast<int>(std::size(cases) - i);
    const Case& c = cases[book_id - 1];
    EXPECT_EQ(books[i]["id"], book_id);
    EXPECT_EQ(books[i]["progress"], c.progress)
        << c.chapters << " chapters, saved " << c.saved_index.value_or(-999);
  }
  // Book 15, a failed store, shows the whole shape of an entry: null cover and progress 0.
  EXPECT_EQ(
      books[0],
      Json::parse(R"({"id":15,"title":"Book 15","author":"A","cover_image":null,"progress":0})"));
}

// A cover larger than an import keeps (an earlier version stored any) is answered as none, so
// one book cannot make the list large; the stored value is left as it is.
TEST(GetBooks, ACoverLargerThanAnImportKeepsIsLeftOut) {
  SeededLibrary lib;
  const std::size_t longest = quillspire_lib::async_import::max_cover_data_url_length();
  const std::string prefix = "data:image/png;base64,";
  // kept is exactly the longest cover an import keeps; large is four characters over it.
  const std::string kept = prefix + std::string(longest - prefix.size(), 'A');
  const std::string large = kept + "AAAA";
  lib.exec(book_sql(1) + book_sql(2) + "UPDATE books SET cover_image = " + quoted(kept) +
           " WHERE id = 1; UPDATE books SET cover_image = " + quoted(large) + " WHERE id = 2;");
  const Json books = lib.call("get_books")["ok"];
  ASSERT_EQ(books.size(), 2u);
  // Highest id first, so books[0] is book 2, whose cover is too large.
  EXPECT_TRUE(books[0]["cover_image"].is_null());
  EXPECT_EQ(books[1]["cover_image"], kept);
  // The stored cover keeps its full length.
  EXPECT_EQ(lib.scalar("SELECT length(cover_image) FROM books WHERE id = 2"),
            std::to_string(large.size()));
}

TEST(GetBooks, UnreadableAuthorFailsTheList) {
  SeededLibrary lib;
  // Book 2 has no author, and the whole list fails, not only that entry.
  lib.exec(book_sql(1) + "INSERT INTO books (id, title, file_path) VALUES (2, 't', '/x');");
  const Json answer = lib.call("get_books");
  ASSERT_TRUE(answer.contains("error")) << answer;
}

TEST(GetBookDetails, ChapterListOnlyForCompletedBooks) {
  SeededLibrary lib;
  // Book 5 is made completed and then given a NULL status; book 1's chapters are inserted with ids
  // out of index order, and pending book 2 gets two chapters.
  lib.exec(book_sql(1) + book_sql(2, "pending") + book_sql(3, "parsing") +
           book_sql(4, "failed: 无法解析") + book_sql(5) +
           "UPDATE books SET parse_status = NULL "
           "WHERE id = 5;" +
           "INSERT INTO chapters (id, book_id, title, chapter_index, heading_level) VALUES "
           "(42, 1, '第二章', 1, 2), (41, 1, '第一章', 0, NULL);" +
           chapters_sql(2, 2));
  const auto answers = lib.batch({{"get_book_details", {{"id", 1}}},
                                  {"get_book_details", {{"id", 2}}},
                                  {"get_book_details", {{"id", 3}}},
                                  {"get_book_details", {{"id", 4}}},
                                  {"get_book_details", {{"id", 5}}},
                                  {"get_book_details", {{"id", 99}}}});
  // Chapters come in chapter_index order, not id order; each id is answered as a string and a
  // missing heading level as null.
  EXPECT_EQ(answers[0], Json::parse(R"({"ok":[{"title":"第一章","id":"41","heading_level":null},)"
                                    R"({"title":"第二章","id":"42","heading_level":2}]})"));
  // Pending, parsing and failed books answer an empty list, even book 2 with its chapters.
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(answers[i], Json::parse(R"({"ok":[]})")) << i;
  // A NULL status answers not found, the same as the missing book 99.
  EXPECT_EQ(answers[4], Json::parse(R"({"error":"找不到书籍"})"));
  EXPECT_EQ(answers[5], Json::parse(R"({"error":"找不到书籍"})"));
}

struct ContentCase {
  const char* name;
  // Blocks of the chapter as (block_type, runs_json).
  std::vector<std::pair<std::string, std::string>> blocks;
  // The content, or a part of the error text when `fails`.
  std::string expected;
  bool fails = false;
};

TEST(GetChapterContent, RendersBlocksOfRuns) {
  // Marks wrap first-listed innermost, a link without href is dropped, text escapes < and & but
  // not quotes, and an image takes only its first run's text as src, escaped so it cannot leave
  // the attribute.
  const std::vector<ContentCase> cases = {
      {"plain", {{"paragraph", R"([{"text":"a","marks":[]}])"}}, "<p>a</p>"},
      {"two_paragraphs",
       {{"paragraph", R"([{"text":"a","marks":[]}])"},
        {"paragraph", R"([{"text":"b","marks":[]}])"}},
       "<p>a</p><p>b</p>"},
      {"nested_first_innermost",
       {{"paragraph",
         R"([{"text":"x","marks":[{"mark_type":"Bold","start":0,"end":1,"attributes":null},{"mark_type":"Italic","start":0,"end":1,"attributes":null}]}])"}},
       "<p><em><strong>x</strong></em></p>"},
      {"link",
       {{"paragraph",
         R"([{"text":"go","marks":[{"mark_type":"Link","start":0,"end":2,"attributes":{"href":"p?a=1&b='2'"}}]}])"}},
       "<p><a href='p?a=1&amp;b=&#39;2&#39;'>go</a></p>"},
      {"link_without_href_then_bold",
       {{"paragraph",
         R"([{"text":"go","marks":[{"mark_type":"Link","start":0,"end":2},{"mark_type":"Bold","start":0,"end":2}]}])"}},
       "<p><strong>go</strong></p>"},
      {"escaping",
       {{"paragraph", R"([{"text":"a < b & \"c\" 'd'","marks":[]}])"}},
       "<p>a &lt; b &amp; \"c\" 'd'</p>"},
      {"positional_forms",
       {{"paragraph", R"([["x",[[{"Code":null},0,1,null]]]])"}},
       "<p><code>x</code></p>"},
      {"unknown_keys", {{"heading", R"([{"text":"h","marks":[],"style":{"a":1}}])"}}, "<h2>h</h2>"},
      {"code", {{"code", R"([{"text":"int x;","marks":[]}])"}}, "<pre><code>int x;</code></pre>"},
      {"image",
       {{"image",
         R"([{"text":"a.png","marks":[{"mark_type":"Bold","start":0,"end":1}]},{"text":"b","marks":[]}])"}},
       "<img src='a.png' alt='image' />"},
      {"image_source_cannot_leave_attribute",
       {{"image", R"([{"text":"a.png' onerror='x\"&<","marks":[]}])"}},
       "<img src='a.png&#39; onerror=&#39;x&quot;&amp;&lt;' alt='image' />"},
      {"image_without_runs", {{"image", "[]"}}, ""},
      {"other_type_is_paragraph", {{"quote", R"([{"text":"q","marks":[]}])"}}, "<p>q</p>"},
      {"type_compared_exactly", {{"Heading", R"([{"text":"q","marks":[]}])"}}, "<p>q</p>"},
      {"no_blocks", {}, ""},
      {"not_json", {{"paragraph", "not json"}}, "runs_json", true},
      {"lower_case_mark",
       {{"paragraph", R"([{"text":"x","marks":[{"mark_type":"bold","start":0,"end":1}]}])"}},
       "unknown variant `bold`",
       true},
      {"duplicate_key",
       {{"paragraph", R"([{"text":"x","text":"y","marks":[]}])"}},
       "duplicate field `text`",
       true},
      {"negative_start",
       {{"paragraph", R"([{"text":"x","marks":[{"mark_type":"Bold","start":-1,"end":1}]}])"}},
       "invalid value",
       true},
      {"trailing_content", {{"paragraph", R"([{"text":"x","marks":[]}] x)"}}, "runs_json", true},
  };
  SeededLibrary lib;
  lib.exec(book_sql(1));
  std::vector<std::pair<std::string, Json>> calls;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // Each case gets its own chapter, id 100+i at index i, with its blocks numbered from 0.
    const int chapter_id = 100 + static_cast<int>(i);
    std::string sql = "INSERT INTO chapters (id, book_id, title, chapter_index) VALUES (" +
                      std::to_string(chapter_id) + ", 1, 'c', " + std::to_string(i) + ");";
    int index = 0;
    for (const auto& [type, runs] : cases[i].blocks) {
      sql += "INSERT INTO blocks (chapter_id, block_index, block_type, runs_json) VALUES (" +
             std::to_string(chapter_id) + ", " + std::to_string(index++) + ", " + quoted(type) +
             ", " + quoted(runs) + ");";
    }
    lib.exec(sql);
    calls.push_back({"get_chapter_content", {{"bookId", 1}, {"chapterId", chapter_id}}});
  }
  // All cases go in one batch, answered in the order sent.
  const auto answers = lib.batch(calls);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const auto& c = cases[i];
    if (c.fails) {
      ASSERT_TRUE(answers[i].contains("error")) << c.name << ": " << answers[i];
      EXPECT_NE(answers[i]["error"].get<std::string>().find(c.expected), std::string::npos)
          << c.name << ": " << answers[i];
    } else {
      // Every chapter rendered from blocks answers render mode irp.
      EXPECT_EQ(answers[i], (Json{{"ok", {{"content", c.expected}, {"render_mode", "irp"}}}}))
          << c.name;
    }
  }
}

struct StoredCase {
  // A null pointer here stores NULL in the column.
  const char* render_mode;  // nullptr: NULL
  const char* raw_html;     // nullptr: NULL
  const char* content;
  const char* answered_mode;
  const char* diagnostics;
};

TEST(GetChapterContent, StoredChaptersAndDiagnostics) {
  // Only the exact mode "html" answers raw_html; the logged length counts bytes: "<p>原文 & 'x'</p>"
  // is 3+6+3+3+4 = 19. Markdown is answered as stored with no length line, "HTML" falls back to
  // blocks yet answers its own mode, and a NULL mode reports irp.
  const StoredCase cases[] = {
      {"html", "<p>原文 & 'x'</p>", "<p>原文 & 'x'</p>", "html",
       "[DEBUG] get_chapter_content - chapter_id: 7, render_mode: html, has_raw_html: true\n"
       "[DEBUG] Returning HTML content, length: 19\n"},
      {"html", nullptr, "", "html",
       "[DEBUG] get_chapter_content - chapter_id: 7, render_mode: html, has_raw_html: false\n"
       "[DEBUG] Returning HTML content, length: 0\n"
       "[WARNING] HTML content is empty for chapter_id: 7\n"},
      {"markdown", "# 标题\n\n*a*", "# 标题\n\n*a*", "markdown",
       "[DEBUG] get_chapter_content - chapter_id: 7, render_mode: markdown, has_raw_html: true\n"},
      {"markdown", nullptr, "", "markdown",
       "[DEBUG] get_chapter_content - chapter_id: 7, render_mode: markdown, has_raw_html: false\n"},
      {"HTML", "<p>x</p>", "", "HTML",
       "[DEBUG] get_chapter_content - chapter_id: 7, render_mode: HTML, has_raw_html: true\n"
       "[DEBUG] Generating HTML from 0 blocks\n"},
      {nullptr, nullptr, "", "irp",
       "[DEBUG] get_chapter_content - chapter_id: 7, render_mode: irp, has_raw_html: false\n"
       "[DEBUG] Generating HTML from 0 blocks\n"},
  };
  for (const auto& c : cases) {
    // A fresh library per case, so last_stderr holds only this call's lines.
    SeededLibrary lib;
    lib.exec(book_sql(1) +
             "INSERT INTO chapters (id, book_id, title, chapter_index, raw_html, render_mode) "
             "VALUES (7, 1, 'c', 0, " +
             (c.raw_html ? quoted(c.raw_html) : "NULL") + ", " +
             (c.render_mode ? quoted(c.render_mode) : "NULL") + ");");
    const Json answer = lib.call("get_chapter_content", {{"bookId", 1}, {"chapterId", 7}});
    EXPECT_EQ(answer, (Json{{"ok", {{"content", c.content}, {"render_mode", c.answered_mode}}}}));
    EXPECT_EQ(lib.last_stderr(), c.diagnostics);
  }
}

// A chapter stored as a reference answers the markup of its book's chapter at that index, as
// if it held it; a reference that leads nowhere answers what a chapter without markup does.
TEST(GetChapterContent, ChaptersSharingMarkupAnswerTheHoldersMarkup) {
  SeededLibrary lib;
  // markup_chapter_index names a chapter_index within the same book whose markup is shared.
  lib.exec(book_sql(1) + book_sql(2) +
           "INSERT INTO chapters (id, book_id, title, chapter_index, raw_html, render_mode, "
           "markup_chapter_index) VALUES "
           "(7, 1, 'a', 0, '<p>one</p>', 'html', NULL), (8, 1, 'a.1', 1, NULL, 'html', 0), "
           "(9, 1, 'b', 2, '<p>two</p>', 'html', NULL), (10, 1, 'b.1', 3, NULL, 'html', 2), "
           "(11, 1, 'gone', 4, NULL, 'html', 9), (12, 2, 'other', 0, '<p>x</p>', 'html', NULL), "
           "(13, 2, 'other.1', 1, NULL, 'html', 0);");
  const struct {
    int chapter_id;
    const char* content;
  } cases[] = {{7, "<p>one</p>"},  {8, "<p>one</p>"}, {9, "<p>two</p>"},
               {10, "<p>two</p>"}, {11, ""},          {13, "<p>x</p>"}};
  for (const auto& c : cases) {
    const Json answer =
        lib.call("get_chapter_content", {{"bookId", 1}, {"chapterId", c.chapter_id}});
    EXPECT_EQ(answer, (Json{{"ok", {{"content", c.content}, {"render_mode", "html"}}}}))
        << c.chapter_id;
  }
}

TEST(GetChapterContent, UnknownChapterAndMissingBookId) {
  SeededLibrary lib;
  const auto answers = lib.batch({{"get_chapter_content", {{"bookId", 1}, {"chapterId", 5}}},
                                  {"get_chapter_content", {{"chapterId", 5}}}});
  EXPECT_EQ(answers[0], Json::parse(R"({"error":"Query returned no rows"})"));
  ASSERT_TRUE(answers[1].contains("error"));
  // A missing bookId fails with an error naming the field, and neither failure writes to standard
  // error.
  EXPECT_NE(answers[1]["error"].get<std::string>().find("bookId"), std::string::npos);
  EXPECT_EQ(lib.last_stderr(), "");
}

// A chapter of a book still being stored (or whose store failed part-way) is not served: its
// blocks may be only some of them. Nothing is written on standard error for it either.
TEST(GetChapterContent, OnlyChaptersOfACompletedBookAreServed) {
  SeededLibrary lib;
  lib.exec(book_sql(1) + book_sql(2, "pending") + book_sql(3, "parsing") +
           book_sql(4, "failed: 无法解析") + book_sql(5) +
           "UPDATE books SET parse_status = NULL WHERE id = 5;" +
           "INSERT INTO chapters (id, book_id, title, chapter_index) VALUES "
           "(11, 1, 'a', 0), (12, 2, 'b', 0), (13, 3, 'c', 0), (14, 4, 'd', 0), (15, 5, 'e', 0);"
           "INSERT INTO blocks (chapter_id, block_index, block_type, runs_json) VALUES "
           "(11, 0, 'paragraph', '[{\"text\":\"x\",\"marks\":[]}]'), "
           "(13, 0, 'paragraph', '[{\"text\":\"part\",\"marks\":[]}]');");
  // Book 3 is refused even though its chapter has a block.
  const std::pair<int, Json> cases[] = {
      {11, Json::parse(R"({"ok":{"content":"<p>x</p>","render_mode":"irp"}})")},
      {12, Json::parse(R"({"error":"章节所在的书籍尚未导入完成"})")},
      {13, Json::parse(R"({"error":"章节所在的书籍尚未导入完成"})")},
      {14, Json::parse(R"({"error":"章节所在的书籍尚未导入完成"})")},
      {15, Json::parse(R"({"error":"章节所在的书籍尚未导入完成"})")},
  };
  for (const auto& [chapter_id, expected] : cases) {
    EXPECT_EQ(lib.call("get_chapter_content", {{"bookId", 1}, {"chapterId", chapter_id}}), expected)
        << chapter_id;
    // Chapter 11 is served and writes its debug lines, so standard error is checked only on
    // refusals.
    if (chapter_id != 11) {
      EXPECT_EQ(lib.last_stderr(), "") << chapter_id;
    }
  }
}

TEST(ReadingProgress, SavingTwiceKeepsOneRowWithTheSecondValues) {
  SeededLibrary lib;
  lib.exec(book_sql(1));
  // Reading before any save answers null, a second save replaces the first even with a negative
  // index, and saving for book 9, which does not exist, fails on the foreign key.
  const auto answers = lib.batch(
      {{"get_reading_progress", {{"bookId", 1}}},
       {"save_reading_progress", {{"bookId", 1}, {"chapterIndex", 2}, {"scrollOffset", 30}}},
       {"save_reading_progress", {{"bookId", 1}, {"chapterIndex", -4}, {"scrollOffset", 9}}},
       {"get_reading_progress", {{"bookId", 1}}},
       {"save_reading_progress", {{"bookId", 9}, {"chapterIndex", 0}, {"scrollOffset", 0}}}});
  EXPECT_EQ(answers[0], Json::parse(R"({"ok":null})"));
  EXPECT_EQ(answers[1], Json::parse(R"({"ok":null})"));
  EXPECT_EQ(answers[2], Json::parse(R"({"ok":null})"));
  EXPECT_EQ(answers[3], Json::parse(R"({"ok":{"chapter_index":-4,"scroll_offset":9}})"));
  EXPECT_EQ(answers[4], Json::parse(R"({"error":"FOREIGN KEY constraint failed"})"));
  EXPECT_EQ(lib.scalar("SELECT COUNT(*) FROM reading_progress"), "1");
  EXPECT_EQ(lib.scalar("SELECT chapter_index || ',' || scroll_offset FROM reading_progress "
                       "WHERE book_id = 1"),
            "-4,9");
  // Each _ in LIKE matches one character, so updated_at must have the shape YYYY-MM-DD HH:MM:SS.
  EXPECT_EQ(lib.scalar("SELECT updated_at LIKE '____-__-__ __:__:__' FROM reading_progress"), "1");
}

TEST(ReadingProgress, NullScrollOffsetIsAnError) {
  SeededLibrary lib;
  lib.exec(book_sql(1) +
           "INSERT INTO reading_progress (book_id, chapter_index, scroll_offset) "
           "VALUES (1, 0, NULL);");
  // A NULL offset makes the read fail instead of answering it as null.
  EXPECT_TRUE(lib.call("get_reading_progress", {{"bookId", 1}}).contains("error"));
}

}  // namespace
