// The chapter store on a real library file: what is written, how odd rows read back, and
// that a list fails whole on its first unreadable row.
#include "irp/chapter_store.h"

#include <gtest/gtest.h>

#include "db/schema.h"
#include "support/chapter_rows.h"
#include "support/test_support.h"

namespace {

using namespace quillspire_lib;
using namespace quillspire_lib::irp;
using quillspire_test::create_block;
using quillspire_test::create_chapter_with_html_and_level;
using quillspire_test::get_chapters_by_book;

// Each test gets a new library file in its own temporary directory, with book 1 already present so
// chapters can meet the books foreign key.
class ChapterStore : public testing::Test {
 protected:
  void SetUp() override {
    // The tests that follow rely on init_db leaving the books, chapters and blocks tables in
    // place; a failed open stops the test and prints the error text.
    auto opened = db::init_db(dir_.path() / "library.db");
    ASSERT_TRUE(opened) << opened.error();
    // The connection is moved out of the result so the fixture owns it for the whole test.
    conn_ = std::move(opened).value();
    // Book 1 is the parent of every chapter that chapter() makes; no book 42 is inserted, and
    // WritingRefusedByForeignKey relies on that.
    ASSERT_TRUE(conn_.execute("INSERT INTO books (id, title, file_path) VALUES (1, 'b', '/b')"));
  }

  // Makes a chapter of book 1 titled "c" with confidence "explicit" and no raw html. The defaults
  // give an irp chapter with no heading level at index 0.
  int32_t chapter(const std::string& render_mode = "irp",
                  std::optional<int32_t> level = std::nullopt, int32_t index = 0) {
    auto id = create_chapter_with_html_and_level(conn_, 1, "c", index, "explicit", std::nullopt,
                                                 render_mode, level);
    EXPECT_TRUE(id) << id.error();
    return static_cast<int32_t>(*id);
  }

  // A block whose runs_json is written as given, bypassing the writer.
  void store_raw_block(int32_t chapter_id, int32_t index, const std::string& runs_json) {
    // The three numbered parameters bind chapter id, index and the JSON text as given, so the
    // table can hold runs_json such as "not json" or "[]".
    auto stored = db::execute_with(
        conn_,
        "INSERT INTO blocks (chapter_id, block_index, block_type, runs_json) "
        "VALUES (?1, ?2, 'paragraph', ?3)",
        {db::Value::of(chapter_id), db::Value::of(index), db::Value::of(runs_json)});
    ASSERT_TRUE(stored) << stored.error();
  }

  // Members are destroyed in reverse order, so conn_ is closed before dir_ removes the directory
  // that holds its file.
  quillspire_test::TempDir dir_;
  db::Connection conn_;
};

TEST_F(ChapterStore, ChapterReadsBackAsWritten) {
  // Every column gets a non-default value, including index 3, "inferred", html mode, level 2 and a
  // non-ASCII title. A column read from the wrong position or decoded wrongly would show up in the
  // checks.
  auto id = create_chapter_with_html_and_level(conn_, 1, "第一章", 3, "inferred",
                                               std::string("<p>x</p>"), "html", 2);
  ASSERT_TRUE(id) << id.error();
  auto read = get_chapter_by_id(conn_, static_cast<int32_t>(*id));
  ASSERT_TRUE(read) << read.error();
  EXPECT_EQ(read->id, *id);
  EXPECT_EQ(read->book_id, 1);
  EXPECT_EQ(read->title, "第一章");
  EXPECT_EQ(read->chapter_index, 3);
  EXPECT_EQ(read->confidence_level, "inferred");
  EXPECT_EQ(read->raw_html, "<p>x</p>");
  EXPECT_EQ(read->render_mode, "html");
  EXPECT_EQ(read->heading_level, 2);
}

TEST_F(ChapterStore, AbsentHeadingLevelStaysAbsent) {
  // chapter() passes nullopt for both raw html and heading level, so both must read back as empty
  // optionals, not as "" or 0.
  auto read = get_chapter_by_id(conn_, chapter());
  ASSERT_TRUE(read);
  EXPECT_FALSE(read->heading_level);
  EXPECT_FALSE(read->raw_html);
}

// Each case puts one odd value into a column and the read must still succeed. A NULL or blob
// render_mode reads as "irp". A text, fractional or out-of-int32 heading level (3000000000 is
// above 2147483647) reads as none. An in-range negative level is kept as -4.
TEST_F(ChapterStore, LenientColumnsOfOddRows) {
  struct Case {
    const char* set;
    const char* render_mode;
    std::optional<int32_t> heading_level;
  };
  const Case cases[] = {
      {"render_mode = NULL", "irp", std::nullopt},
      {"render_mode = X'6972'", "irp", std::nullopt},
      {"heading_level = 'two'", "irp", std::nullopt},
      {"heading_level = 3000000000", "irp", std::nullopt},
      {"heading_level = 2.5", "irp", std::nullopt},
      {"heading_level = -4", "irp", -4},
  };
  // A new chapter for each case keeps one case's update from leaking into the next.
  for (const auto& c : cases) {
    const int32_t id = chapter();
    // The SET text is joined into the SQL as it stands; every case value is a fixed literal.
    ASSERT_TRUE(conn_.execute(std::string("UPDATE chapters SET ") + c.set +
                              " WHERE id = " + std::to_string(id)));
    auto read = get_chapter_by_id(conn_, id);
    ASSERT_TRUE(read) << c.set << ": " << read.error();
    EXPECT_EQ(read->render_mode, c.render_mode) << c.set;
    EXPECT_EQ(read->heading_level, c.heading_level) << c.set;
  }
}

// A missing id is an error whose text equals db::kNoRowsText, not a success with no value.
TEST_F(ChapterStore, UnknownChapterIsNoRows) {
  auto read = get_chapter_by_id(conn_, 999);
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error(), db::kNoRowsText);
}

TEST_F(ChapterStore, ChaptersOrderedByIndexAndFailWholeOnBadRow) {
  // With no chapters yet, the list is an empty success rather than an error.
  EXPECT_TRUE(get_chapters_by_book(conn_, 1)->empty());
  // Index 1 is inserted before index 0, so the expected order can only come from chapter_index,
  // not from id or insert order.
  const int32_t second = chapter("irp", std::nullopt, 1);
  const int32_t first = chapter("irp", std::nullopt, 0);
  auto list = get_chapters_by_book(conn_, 1);
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 2u);
  EXPECT_EQ((*list)[0].id, first);
  EXPECT_EQ((*list)[1].id, second);

  // Unlike render_mode and heading_level, a NULL confidence_level is not read leniently. This one
  // row makes the whole list fail instead of being skipped.
  ASSERT_TRUE(conn_.execute("UPDATE chapters SET confidence_level = NULL WHERE id = " +
                            std::to_string(second)));
  EXPECT_FALSE(get_chapters_by_book(conn_, 1));
}

// The chapter list reads what the whole rows read, in the same order, from the index alone.
TEST_F(ChapterStore, TheChapterListReadsAsTheWholeRowsWithoutTheirMarkup) {
  // level is written as an SQL literal so that NULL, text and real values can all go into the
  // integer column.
  const struct {
    int32_t book;
    int32_t index;
    const char* title;
    const char* level;  // as SQL
  } rows[] = {
      {1, 2, "二", "2"},      {1, 0, "一", "1"},         {1, 1, "一.一", "NULL"},
      {1, 1, "一.二", "'x'"},  // a repeated index keeps the insert order; a text level is none
      {1, 3, "", "9.5"},      {2, 0, "other book", "1"},
  };
  // Book 2's chapter is there to check that both reads filter by book.
  ASSERT_TRUE(conn_.execute("INSERT INTO books (id, title, file_path) VALUES (2, 'b2', '/b2')"));
  for (const auto& r : rows) {
    // Every row carries markup, so the list, which has no markup field, is compared against whole
    // rows that do read it.
    ASSERT_TRUE(conn_.execute(
        "INSERT INTO chapters (book_id, title, chapter_index, raw_html, heading_level) VALUES (" +
        std::to_string(r.book) + ", '" + r.title + "', " + std::to_string(r.index) +
        ", '<p>markup</p>', " + r.level + ")"));
  }
  auto whole = get_chapters_by_book(conn_, 1);
  auto list = get_chapter_list(conn_, 1);
  ASSERT_TRUE(whole && list);
  ASSERT_EQ(list->size(), whole->size());
  for (std::size_t i = 0; i < list->size(); ++i) {
    EXPECT_EQ((*list)[i].id, (*whole)[i].id);
    EXPECT_EQ((*list)[i].title, (*whole)[i].title);
    EXPECT_EQ((*list)[i].heading_level, (*whole)[i].heading_level) << i;
  }
  // The fourth column (index 3) of EXPLAIN QUERY PLAN is the detail text. A single SEARCH line
  // naming COVERING INDEX idx_chapters_list means SQLite answers this id, title, index and level
  // query from the index without reading table rows.
  auto plan = db::query_list(
      conn_,
      "EXPLAIN QUERY PLAN SELECT id, title, chapter_index, heading_level FROM chapters "
      "WHERE book_id = 1 ORDER BY chapter_index, id",
      {}, [](db::Statement& row) { return row.get_text(3); });
  ASSERT_TRUE(plan);
  EXPECT_EQ(*plan, std::vector<std::string>{
                       "SEARCH chapters USING COVERING INDEX idx_chapters_list (book_id=?)"});
}

TEST_F(ChapterStore, WritingRefusedByForeignKey) {
  // Book 42 does not exist and the library has no chapter 42. Both writes are refused by the
  // foreign key, and SQLite's message comes back unchanged as the error.
  auto chapter_id = create_chapter_with_html_and_level(conn_, 42, "c", 0, "explicit", std::nullopt,
                                                       "irp", std::nullopt);
  ASSERT_FALSE(chapter_id);
  EXPECT_EQ(chapter_id.error(), "FOREIGN KEY constraint failed");
  auto block_id = create_block(conn_, 42, 0, "paragraph", {});
  ASSERT_FALSE(block_id);
  EXPECT_EQ(block_id.error(), "FOREIGN KEY constraint failed");
}

TEST_F(ChapterStore, BlocksStoreRunsJsonAndReadInOrder) {
  const int32_t id = chapter();
  // Index 1 is written before index 0 so that reading in block_index order is what gets checked.
  ASSERT_TRUE(create_block(conn_, id, 1, "heading", {{"b", {}}}));
  ASSERT_TRUE(create_block(conn_, id, 0, "paragraph", {{"a \"q\"", {}}}));
  // The stored text is read directly to check its exact form: compact, text before marks, embedded
  // quotes escaped.
  auto stored = db::query_row(conn_, "SELECT runs_json FROM blocks WHERE block_index = 0", {},
                              [](db::Statement& row) { return row.get_text(0); });
  ASSERT_TRUE(stored);
  EXPECT_EQ(*stored, R"([{"text":"a \"q\"","marks":[]}])");

  auto blocks = get_blocks_by_chapter(conn_, id);
  ASSERT_TRUE(blocks) << blocks.error();
  ASSERT_EQ(blocks->size(), 2u);
  EXPECT_EQ((*blocks)[0].block_type, "paragraph");
  EXPECT_EQ((*blocks)[0].runs[0].text, "a \"q\"");
  EXPECT_EQ((*blocks)[1].block_type, "heading");
  EXPECT_EQ((*blocks)[1].chapter_id, id);

  // An html chapter that has no blocks gives an empty list, not an error.
  EXPECT_TRUE(get_blocks_by_chapter(conn_, chapter("html"))->empty());
}

// Each way a block is written stores the time of its insert as the column's own default
// would, in CURRENT_TIMESTAMP's form.
TEST_F(ChapterStore, BlocksKeepTheTimeOfTheirInsert) {
  const int32_t id = chapter();
  // Both bounds come from the database's own clock, so they have the same form and zone as the
  // stored created_at values.
  const auto now = [&] {
    return db::query_row(conn_, "SELECT CURRENT_TIMESTAMP", {},
                         [](db::Statement& row) { return row.get_text(0); })
        .value();
  };
  const std::string before = now();
  ASSERT_TRUE(create_block(conn_, id, 0, "paragraph", {{"one", {}}}));
  auto writer = ChapterWriter::prepare(conn_);
  ASSERT_TRUE(writer) << writer.error();
  // These 70 blocks go through the prepared writer, in addition to the one through create_block,
  // so both write paths are counted (1 + 70 = 71).
  for (int32_t i = 1; i <= 70; ++i) ASSERT_TRUE(writer->add_block(id, i, "paragraph", {{"b", {}}}));
  // The count is taken only after flush_blocks, so every block added through the writer must be in
  // the table by then.
  ASSERT_TRUE(writer->flush_blocks());
  const std::string after = now();
  // BETWEEN compares as text, which orders correctly because CURRENT_TIMESTAMP's "YYYY-MM-DD
  // HH:MM:SS" form sorts by time. The GLOB counts only values of exactly that form, so a NULL or
  // differently formatted created_at is left out.
  auto kept = db::query_row(
      conn_,
      "SELECT COUNT(*) FROM blocks WHERE created_at BETWEEN ?1 AND ?2 AND created_at GLOB "
      "'[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-6][0-9]'",
      {db::Value::of(before), db::Value::of(after)},
      [](db::Statement& row) { return row.get_i64(0); });
  ASSERT_TRUE(kept) << kept.error();
  EXPECT_EQ(*kept, 71);
}

TEST_F(ChapterStore, BlocksFailWholeOnUnparsableRuns) {
  const int32_t id = chapter();
  ASSERT_TRUE(create_block(conn_, id, 0, "paragraph", {{"a", {}}}));
  // A block that cannot be parsed follows a good one. The whole read fails, and its error names
  // the runs_json column and the parser's "syntax error".
  store_raw_block(id, 1, "not json");
  auto blocks = get_blocks_by_chapter(conn_, id);
  ASSERT_FALSE(blocks);
  EXPECT_NE(blocks.error().find("runs_json"), std::string::npos) << blocks.error();
  EXPECT_NE(blocks.error().find("syntax error"), std::string::npos) << blocks.error();
}

TEST_F(ChapterStore, EmptyRunListBlock) {
  const int32_t id = chapter();
  // "[]" is a valid empty run list, giving one block with no runs rather than an error.
  store_raw_block(id, 0, "[]");
  auto blocks = get_blocks_by_chapter(conn_, id);
  ASSERT_TRUE(blocks);
  ASSERT_EQ(blocks->size(), 1u);
  EXPECT_TRUE((*blocks)[0].runs.empty());
}

}  // namespace
