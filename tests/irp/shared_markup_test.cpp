// Chapters sharing markup on a real library file, a library from before the reference column
// included.
#include "irp/shared_markup.h"

#include <gtest/gtest.h>

#include "db/schema.h"
#include "irp/chapter_store.h"
#include "support/chapter_rows.h"
#include "support/test_support.h"

namespace {

using namespace quillspire_lib;
using namespace quillspire_lib::irp;
using quillspire_test::create_chapter_sharing_markup;

// Reads the chapter, then resolves its markup through chapter_markup. A failure at either step is
// recorded as a test failure and gives nullopt, so the caller's comparison fails as well.
std::optional<std::string> markup_of(db::Connection& conn, int32_t chapter_id) {
  auto chapter = get_chapter_by_id(conn, chapter_id);
  EXPECT_TRUE(chapter) << chapter.error();
  if (!chapter) return std::nullopt;
  auto markup = chapter_markup(conn, *chapter);
  EXPECT_TRUE(markup) << markup.error();
  return markup ? *markup : std::nullopt;
}

// A library whose chapters each hold their markup reads it as before once opened, and takes
// chapters that refer to it from then on.
TEST(SharedMarkup, ALibraryFromBeforeReferencesReadsAndTakesThem) {
  // The inner scope closes the old connection before init_db opens the same file again.
  quillspire_test::TempDir dir;
  const auto path = dir.path() / "library.db";
  {
    auto old = db::Connection::open(path);
    ASSERT_TRUE(old);
    // The old schema has no reference column and holds markup inline. Chapters 1 and 2 repeat the
    // same markup, and chapter 3 has NULL.
    ASSERT_TRUE(old->execute(
        "CREATE TABLE books (id INTEGER PRIMARY KEY, title TEXT NOT NULL, author TEXT, "
        "file_path TEXT NOT NULL UNIQUE, cover_image TEXT);"
        "CREATE TABLE chapters (id INTEGER PRIMARY KEY AUTOINCREMENT, book_id INTEGER NOT NULL, "
        "title TEXT NOT NULL, chapter_index INTEGER NOT NULL, confidence_level TEXT DEFAULT "
        "'explicit', raw_html TEXT, render_mode TEXT DEFAULT 'irp', heading_level INTEGER "
        "DEFAULT 1);"
        "INSERT INTO books (id, title, file_path) VALUES (1, 'b', '/b.epub');"
        "INSERT INTO chapters (id, book_id, title, chapter_index, raw_html, render_mode) VALUES "
        "(1, 1, 'one', 0, '<p>1</p>', 'html'), (2, 1, 'one again', 1, '<p>1</p>', 'html'), "
        "(3, 1, 'empty', 2, NULL, 'html');"));
  }
  // init_db is expected to open an existing library of the older schema and keep its rows
  // readable.
  auto conn = db::init_db(path);
  ASSERT_TRUE(conn) << conn.error();
  EXPECT_EQ(markup_of(*conn, 1), "<p>1</p>");
  EXPECT_EQ(markup_of(*conn, 2), "<p>1</p>");
  // A NULL raw_html resolves to no markup, not to an empty string.
  EXPECT_EQ(markup_of(*conn, 3), std::nullopt);

  // The new chapter is made to share markup and must resolve to the same text as chapter 1.
  auto shared = create_chapter_sharing_markup(*conn, 1, "one, part 2", 3, "explicit", "html",
                                              std::nullopt, 0);
  ASSERT_TRUE(shared) << shared.error();
  EXPECT_EQ(markup_of(*conn, static_cast<int32_t>(*shared)), "<p>1</p>");
}

}  // namespace
