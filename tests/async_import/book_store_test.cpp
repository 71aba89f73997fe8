// Storing a parse result: order and blocks, the completed row, a Markdown book's text and an
// EPUB file's markup kept once, a failure half-way that leaves nothing of the book behind, and
// a store in several steps that no reader sees before it is whole.
#include "async_import/book_store.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <thread>

#include "db/schema.h"
#include "db/stepped_write.h"
#include "irp/chapter_store.h"
#include "parser/txt_parser.h"
#include "support/test_support.h"

namespace {

using namespace quillspire_lib;
using async_import::BookMetadata;
using async_import::narrow_row_id;
using async_import::store_parsed_book;
using async_import::StoreOutcome;
using parser::ChapterData;
using parser::ParseResult;

// The row the fixture's book task would import.
const async_import::ImportedRow kRow{7, "/b/stem.txt"};

class BookStore : public ::testing::Test {
 protected:
  void SetUp() override {
    auto opened = db::init_db(dir_.path() / "library.db");
    ASSERT_TRUE(opened.ok()) << opened.error();
    conn_ = std::move(opened).value();
    ASSERT_TRUE(conn_
                    .execute("INSERT INTO books (id, title, author, file_path, parse_status) "
                             "VALUES (7, 'stem', '未知作者', '/b/stem.txt', 'parsing')")
                    .ok());
  }

  template <class T>
  std::vector<T> column(const std::string& sql) {
    auto values = db::query_list(conn_, sql, {}, [](db::Statement& row) -> Result<T> {
      if constexpr (std::is_same_v<T, std::string>) {
        auto text = row.get_opt_text(0);
        if (!text) return text.take_error();
        return text->value_or("NULL");
      } else {
        return row.get_i64(0);
      }
    });
    EXPECT_TRUE(values.ok()) << values.error();
    return values.ok() ? *values : std::vector<T>{};
  }

  quillspire_test::TempDir dir_;
  db::Connection conn_;
};

ChapterData chapter(std::string title, std::string mode, std::vector<std::string> paragraphs,
                    std::optional<std::string> raw = std::nullopt) {
  ChapterData data;
  data.title = std::move(title);
  data.render_mode = std::move(mode);
  data.confidence_level = "explicit";
  data.raw_html = std::move(raw);
  for (auto& text : paragraphs) data.blocks.push_back({"paragraph", {{std::move(text), {}}}});
  return data;
}

TEST_F(BookStore, StoresChaptersInOrderAndBlocksOnlyForIrpChapters) {
  ParseResult result;
  result.chapters = {chapter("一", "irp", {"a", "b"}), chapter("二", "html", {"x"}, "<p>x</p>"),
                     chapter("三", "irp", {"c"})};
  result.total_blocks = 3;
  result.quality = parser::ParseQuality::Light;
  ASSERT_TRUE(store_parsed_book(conn_, kRow, result, std::nullopt).ok());

  EXPECT_EQ(column<std::string>("SELECT title FROM chapters ORDER BY chapter_index"),
            (std::vector<std::string>{"一", "二", "三"}));
  EXPECT_EQ(column<std::string>("SELECT c.title || ':' || b.block_index || ':' || b.runs_json "
                                "FROM blocks b JOIN chapters c ON c.id = b.chapter_id "
                                "ORDER BY b.id"),
            (std::vector<std::string>{R"(一:0:[{"text":"a","marks":[]}])",
                                      R"(一:1:[{"text":"b","marks":[]}])",
                                      R"(三:0:[{"text":"c","marks":[]}])"}));
  EXPECT_EQ(column<std::string>("SELECT title || '|' || author || '|' || parse_status || '|' || "
                                "parse_quality || '|' || total_blocks || '|' || "
                                "IFNULL(cover_image, 'NULL') FROM books"),
            (std::vector<std::string>{"stem|未知作者|completed|Light|3|NULL"}));
}

TEST_F(BookStore, EpubMetadataCompletesTheRow) {
  const struct {
    std::optional<std::string> cover;
    const char* row;
  } cases[] = {
      {std::nullopt, "Emma|Jane Austen|completed|Native|NULL"},
      {"data:image/png;base64,AAAA",
       "Emma|Jane Austen|completed|Native|data:image/png;base64,AAAA"},
  };
  for (const auto& c : cases) {
    // As each import finds its row.
    ASSERT_TRUE(conn_.execute("UPDATE books SET parse_status = 'parsing'"));
    ParseResult result;
    result.chapters = {chapter("一", "html", {}, "<p/>")};
    ASSERT_TRUE(store_parsed_book(conn_, kRow, result,
                                  BookMetadata{"Emma", "Jane Austen", c.cover, std::nullopt})
                    .ok());
    EXPECT_EQ(column<std::string>("SELECT title || '|' || author || '|' || parse_status || '|' || "
                                  "parse_quality || '|' || IFNULL(cover_image, 'NULL') FROM books"),
              std::vector<std::string>{c.row});
  }
}

// The Markdown parser hands the book's text to its first chapter only; the store keeps that.
TEST_F(BookStore, AMarkdownBookKeepsItsTextOnce) {
  const std::string text = "# A\n\nalpha\n\n# B\n\nbeta\n\n# C\n";
  ParseResult result;
  result.chapters = {chapter("A", "markdown", {}, text), chapter("B", "markdown", {}),
                     chapter("C", "markdown", {})};
  ASSERT_TRUE(store_parsed_book(conn_, kRow, result, std::nullopt).ok());
  EXPECT_EQ(column<std::string>("SELECT IFNULL(raw_html, 'NULL') FROM chapters ORDER BY id"),
            (std::vector<std::string>{text, "NULL", "NULL"}));
}

// An EPUB spine file's markup arrives in the first chapter made from it; the later ones refer
// to that chapter and are stored as references to its index.
TEST_F(BookStore, AnEpubFileIsStoredOnceForAllItsChapters) {
  ParseResult result;
  result.chapters = {chapter("1", "html", {}, "<p>a</p>"), chapter("1.1", "html", {}),
                     chapter("2", "html", {}, "<p>b</p>"), chapter("1.2", "html", {})};
  result.chapters[1].markup_of = 0;
  result.chapters[3].markup_of = 0;
  ASSERT_TRUE(store_parsed_book(conn_, kRow, result, std::nullopt).ok());
  EXPECT_EQ(column<std::string>("SELECT IFNULL(raw_html, 'NULL') || '|' || "
                                "IFNULL(markup_chapter_index, 'NULL') FROM chapters "
                                "ORDER BY chapter_index"),
            (std::vector<std::string>{"<p>a</p>|NULL", "NULL|0", "<p>b</p>|NULL", "NULL|0"}));
}

// A reference names an earlier chapter that holds markup, and a chapter holds its own markup
// or refers, never both; a result that breaks this stores nothing.
TEST_F(BookStore, AReferenceToNoEarlierMarkupStoresNothing) {
  const struct {
    const char* name;
    std::size_t refers_to;
    bool first_has_markup;
    bool own_markup;
    const char* error;
  } cases[] = {
      {"later chapter", 2, true, false, "章节 1 引用的章节内容无效: 2"},
      {"itself", 1, true, false, "章节 1 引用的章节内容无效: 1"},
      {"chapter without markup", 0, false, false, "章节 1 引用的章节内容无效: 0"},
      {"both", 0, true, true, "章节 1 引用的章节内容无效: 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ParseResult result;
    result.chapters = {chapter("1", "html", {}), chapter("2", "html", {}),
                       chapter("3", "html", {}, "<p/>")};
    if (c.first_has_markup) result.chapters[0].raw_html = "<p/>";
    result.chapters[1].markup_of = c.refers_to;
    if (c.own_markup) result.chapters[1].raw_html = "<p/>";
    auto stored = store_parsed_book(conn_, kRow, result, std::nullopt);
    ASSERT_FALSE(stored.ok());
    EXPECT_EQ(stored.error(), c.error);
    EXPECT_EQ(column<int64_t>("SELECT COUNT(*) FROM chapters"), std::vector<int64_t>{0});
    EXPECT_EQ(column<std::string>("SELECT parse_status FROM books"),
              std::vector<std::string>{"parsing"});
  }
}

TEST_F(BookStore, AFailureHalfWayLeavesNothingOfTheBook) {
  // An earlier attempt's chapter, which any store removes.
  ASSERT_TRUE(conn_
                  .execute("INSERT INTO chapters (book_id, title, chapter_index) "
                           "VALUES (7, 'old', 0)")
                  .ok());
  ASSERT_TRUE(conn_
                  .execute("CREATE TRIGGER full AFTER INSERT ON blocks WHEN NEW.block_index = 1 "
                           "AND (SELECT COUNT(*) FROM chapters) >= 2 "
                           "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END")
                  .ok());
  ParseResult result;
  result.chapters = {chapter("一", "irp", {"a", "b"}), chapter("二", "irp", {"c", "d"})};
  auto stored = store_parsed_book(conn_, kRow, result, std::nullopt);
  ASSERT_FALSE(stored.ok());
  EXPECT_EQ(stored.error(), "database or disk is full");
  EXPECT_EQ(column<int64_t>("SELECT COUNT(*) FROM chapters"), std::vector<int64_t>{0});
  EXPECT_EQ(column<int64_t>("SELECT COUNT(*) FROM blocks"), std::vector<int64_t>{0});
  EXPECT_EQ(column<std::string>("SELECT parse_status FROM books"),
            std::vector<std::string>{"parsing"});

  ASSERT_TRUE(conn_.execute("DROP TRIGGER full").ok());
  ASSERT_TRUE(store_parsed_book(conn_, kRow, result, std::nullopt).ok());
  EXPECT_EQ(column<std::string>("SELECT title FROM chapters ORDER BY chapter_index"),
            (std::vector<std::string>{"一", "二"}));
}

// Small blocks are held and inserted many to a statement, large ones as they come: the rows
// are those of one insert a block, in the book's order, each under its own chapter.
TEST_F(BookStore, ManyBlocksKeepTheirOrderAndChapters) {
  const std::string large(irp::kMaxHeldBlockBytes, 'L');
  std::vector<std::vector<std::string>> texts(3);
  for (int i = 0; i < 150; ++i) texts[0].push_back("a" + std::to_string(i));
  texts[1] = {"b0", large, "b2", "b3"};
  for (int i = 0; i < 70; ++i) texts[2].push_back("c" + std::to_string(i));
  ParseResult result;
  result.chapters = {chapter("一", "irp", texts[0]), chapter("二", "irp", texts[1]),
                     chapter("三", "irp", texts[2])};
  ASSERT_TRUE(store_parsed_book(conn_, kRow, result, std::nullopt).ok());

  std::vector<std::string> expected;
  int64_t id = 0;
  for (std::size_t c = 0; c < texts.size(); ++c) {
    for (std::size_t j = 0; j < texts[c].size(); ++j) {
      expected.push_back(std::to_string(++id) + "|" + std::to_string(c + 1) + "|" +
                         std::to_string(j) + "|paragraph|[{\"text\":\"" + texts[c][j] +
                         "\",\"marks\":[]}]");
    }
  }
  EXPECT_EQ(column<std::string>("SELECT id || '|' || chapter_id || '|' || block_index || '|' || "
                                "block_type || '|' || runs_json FROM blocks ORDER BY id"),
            expected);
  EXPECT_EQ(column<std::string>("SELECT parse_status FROM books"),
            std::vector<std::string>{"completed"});
}

// The pages a store writes are seldom read again: its connection's cache is small while it
// writes, and has its own size back after.
TEST_F(BookStore, HoldsThePageCacheSmallWhileItWrites) {
  ASSERT_TRUE(conn_.execute("PRAGMA cache_size = -3000").ok());
  ASSERT_TRUE(conn_
                  .execute("CREATE TEMP TABLE seen (size INTEGER); "
                           "CREATE TEMP TRIGGER on_block AFTER INSERT ON blocks BEGIN "
                           "INSERT INTO seen SELECT cache_size FROM pragma_cache_size(); END")
                  .ok());
  ParseResult result;
  result.chapters = {chapter("一", "irp", {"a", "b"}), chapter("二", "irp", {"c"})};
  ASSERT_TRUE(store_parsed_book(conn_, kRow, result, std::nullopt).ok());
  EXPECT_EQ(column<int64_t>("SELECT DISTINCT size FROM seen"), std::vector<int64_t>{-256});
  EXPECT_EQ(column<int64_t>("PRAGMA cache_size"), std::vector<int64_t>{-3000});
}

// What a second connection sees while each block is inserted: the status and the number of
// blocks committed so far. Each insert also outlasts a step's time budget, so the store
// commits a step after every block (the blocks are large enough to be inserted as they come).
struct Observer {
  db::Connection reader;
  std::vector<std::string> seen;

  static void observe(sqlite3_context* context, int, sqlite3_value**) {
    auto* self = static_cast<Observer*>(sqlite3_user_data(context));
    std::this_thread::sleep_for(db::kWriteStepBudget + std::chrono::milliseconds(1));
    auto row = db::query_row(self->reader,
                             "SELECT parse_status || ':' || (SELECT COUNT(*) FROM blocks) "
                             "FROM books WHERE id = 7",
                             {}, [](db::Statement& r) { return r.get_text(0); });
    self->seen.push_back(row ? *row : row.error());
  }
};

TEST_F(BookStore, ABookStoredInStepsIsCompletedOnlyByItsLastStep) {
  auto reader = db::Connection::open(dir_.path() / "library.db");
  ASSERT_TRUE(reader.ok()) << reader.error();
  Observer observer{std::move(reader).value(), {}};
  ASSERT_EQ(sqlite3_create_function(conn_.handle(), "observe", 0, SQLITE_UTF8, &observer,
                                    &Observer::observe, nullptr, nullptr),
            SQLITE_OK);
  ASSERT_TRUE(
      conn_.execute("CREATE TEMP TRIGGER watch AFTER INSERT ON blocks BEGIN SELECT observe(); END")
          .ok());
  ParseResult result;
  const auto large = [](char c) { return std::string(irp::kMaxHeldBlockBytes, c); };
  result.chapters = {chapter("一", "irp", {large('a'), large('b')}),
                     chapter("二", "irp", {large('c'), large('d')})};
  ASSERT_TRUE(store_parsed_book(conn_, kRow, result, std::nullopt).ok());
  // Every block before was committed in a step of its own, under a row still "parsing".
  EXPECT_EQ(observer.seen,
            (std::vector<std::string>{"parsing:0", "parsing:1", "parsing:2", "parsing:3"}));
  EXPECT_EQ(column<std::string>("SELECT parse_status || ':' || (SELECT COUNT(*) FROM blocks) "
                                "FROM books"),
            std::vector<std::string>{"completed:4"});
}

TEST(NarrowRowId, RefusesIdsBeyondThirtyTwoBits) {
  constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
  EXPECT_EQ(*narrow_row_id(kMax, "书籍"), kMax);
  EXPECT_EQ(*narrow_row_id(kMin, "书籍"), kMin);
  EXPECT_EQ(narrow_row_id(kMax + 1, "书籍").error(), "书籍 ID 超出范围: 2147483648");
  EXPECT_EQ(narrow_row_id(kMin - 1, "章节").error(), "章节 ID 超出范围: -2147483649");
}

}  // namespace

namespace {

// The level of `PRAGMA synchronous` on the storing connection at the moment the completing
// update runs, read by a trigger through a function on the same connection.
struct LevelProbe {
  sqlite3* db = nullptr;
  std::vector<int64_t> seen;

  static void probe(sqlite3_context* context, int, sqlite3_value**) {
    auto* self = static_cast<LevelProbe*>(sqlite3_user_data(context));
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(self->db, "PRAGMA synchronous", -1, &stmt, nullptr);
    if (sqlite3_step(stmt) == SQLITE_ROW) self->seen.push_back(sqlite3_column_int64(stmt, 0));
    sqlite3_finalize(stmt);
  }
};

// The steps before the last are written without a flush; the last one, which makes the book
// whole, is written at the library's own level, so it flushes them all.
TEST_F(BookStore, TheCompletingStepIsWrittenAtTheLibrarysOwnLevel) {
  ASSERT_TRUE(conn_.execute("PRAGMA synchronous = FULL"));
  LevelProbe probe{conn_.handle(), {}};
  ASSERT_EQ(sqlite3_create_function(conn_.handle(), "probe", 0, SQLITE_UTF8, &probe,
                                    &LevelProbe::probe, nullptr, nullptr),
            SQLITE_OK);
  ASSERT_TRUE(conn_.execute(
      "CREATE TEMP TRIGGER chapter_level AFTER INSERT ON chapters BEGIN SELECT probe(); END;"
      "CREATE TEMP TRIGGER completed_level AFTER UPDATE OF parse_status ON books "
      "WHEN NEW.parse_status = 'completed' BEGIN SELECT probe(); END"));
  ParseResult result;
  result.chapters = {chapter("一", "irp", {"a"})};
  ASSERT_TRUE(store_parsed_book(conn_, kRow, result, std::nullopt).ok());
  // FULL is 2, NORMAL 1.
  EXPECT_EQ(probe.seen, (std::vector<int64_t>{1, 2}));
  EXPECT_EQ(column<int64_t>("PRAGMA synchronous"), std::vector<int64_t>{2});
}

// Another program's start-up failed the import, or the book was removed and its id given to
// another book, while the chapters were being stored: the store completes nothing and leaves
// nothing of its own, and the row it found is left as it is.
TEST_F(BookStore, ARowNoLongerThisImportsIsLeftAsItIs) {
  const struct {
    const char* name;
    const char* change;
    const char* row_after;
  } cases[] = {
      {"failed by another program",
       "UPDATE books SET parse_status = 'failed: 导入中断: 程序在导入完成前退出' WHERE id = 7",
       "stem|/b/stem.txt|failed: 导入中断: 程序在导入完成前退出"},
      // As a row removed and its id given to another book being imported looks.
      {"id given to another book",
       "UPDATE books SET title = 'other', file_path = '/b/other.txt' WHERE id = 7",
       "other|/b/other.txt|parsing"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(
        conn_.execute("DELETE FROM books; INSERT INTO books (id, title, author, "
                      "file_path, parse_status) VALUES (7, 'stem', '未知作者', "
                      "'/b/stem.txt', 'parsing')"));
    // The change happens once the store has written its first chapter.
    ASSERT_TRUE(conn_.execute(std::string("CREATE TEMP TRIGGER change AFTER INSERT ON chapters "
                                          "WHEN NEW.chapter_index = 1 BEGIN ") +
                              c.change + "; END"));
    ParseResult result;
    result.chapters = {chapter("一", "irp", {"a", "b"}), chapter("二", "irp", {"c"})};
    auto stored = store_parsed_book(conn_, kRow, result, std::nullopt);
    ASSERT_TRUE(stored.ok()) << stored.error();
    EXPECT_EQ(*stored, StoreOutcome::RowNotThisImports);
    ASSERT_TRUE(conn_.execute("DROP TRIGGER change"));
    EXPECT_EQ(column<std::string>("SELECT title || '|' || file_path || '|' || parse_status "
                                  "FROM books"),
              std::vector<std::string>{c.row_after});
    EXPECT_EQ(column<int64_t>("SELECT COUNT(*) FROM chapters"), std::vector<int64_t>{0});
    EXPECT_EQ(column<int64_t>("SELECT COUNT(*) FROM blocks"), std::vector<int64_t>{0});
  }
}

// A text book of many slices and chapters, handed to the store as the parser walks it, is stored
// as the whole parse of the same bytes is.
TEST_F(BookStore, AStreamedBookIsStoredAsItsWholeParse) {
  std::string text = "序言\n\n";
  for (int k = 1; k <= 40; ++k) {
    text += "第" + std::to_string(k) + "章\n\n";
    for (int p = 0; p < 30; ++p) text += "段落" + std::to_string(k * 100 + p) + "，正文。\n\n";
  }
  const parser::TxtParserLimits limits{.min_piece_bytes = 16 << 10, .slice_bytes = 2 << 10};
  const auto path = quillspire_test::write_file(dir_.path() / "stem.txt", text);
  int announced = 0;
  async_import::BookWriter writer(conn_, kRow, [&]() -> Result<void> {
    ++announced;
    return {};
  });
  auto book = parser::TxtParser(limits).parse_into(path, writer);
  ASSERT_TRUE(book.ok()) << book.error();
  auto stored = writer.complete(*book, std::nullopt);
  ASSERT_TRUE(stored.ok()) << stored.error();
  EXPECT_EQ(*stored, StoreOutcome::Completed);
  EXPECT_EQ(announced, 1);

  const ParseResult whole = parser::parse_plain_text(text, limits);
  std::vector<std::string> titles, blocks;
  for (const ChapterData& c : whole.chapters) {
    titles.push_back(c.title);
    for (std::size_t j = 0; j < c.blocks.size(); ++j) {
      blocks.push_back(c.title + "/" + std::to_string(j) + ": " + c.blocks[j].runs[0].text);
    }
  }
  ASSERT_EQ(titles.size(), 40U);
  EXPECT_EQ(column<std::string>("SELECT title FROM chapters ORDER BY id"), titles);
  EXPECT_EQ(column<std::string>(
                "SELECT c.title || '/' || b.block_index || ': ' || json_extract(b.runs_json, "
                "'$[0].text') FROM blocks b JOIN chapters c ON c.id = b.chapter_id ORDER BY b.id"),
            blocks);
  EXPECT_EQ(column<int64_t>("SELECT total_blocks FROM books"),
            std::vector<int64_t>{static_cast<int64_t>(blocks.size())});
}

// A streamed store that never completes (its parse failed) removes what it wrote, an earlier
// attempt's chapters too; one whose first step is refused writes nothing.
TEST_F(BookStore, AStreamedStoreThatDoesNotCompleteLeavesNothing) {
  ASSERT_TRUE(conn_
                  .execute("INSERT INTO chapters (book_id, title, chapter_index) "
                           "VALUES (7, 'old', 0)")
                  .ok());
  const ChapterData first = chapter("一", "irp", {"a", "b"});
  {
    async_import::BookWriter refused(conn_, kRow, [] { return Result<void>(err("no event")); });
    auto begun = refused.begin_chapter(first);
    ASSERT_FALSE(begun.ok());
    EXPECT_EQ(begun.error(), "no event");
  }
  EXPECT_EQ(column<std::string>("SELECT title FROM chapters"), std::vector<std::string>{"old"});
  {
    async_import::BookWriter abandoned(conn_, kRow);
    ASSERT_TRUE(abandoned.begin_chapter(chapter("一", "irp", {})).ok());
    ASSERT_TRUE(abandoned.add_blocks(first.blocks, irp::RunsText::ValidUtf8).ok());
  }
  EXPECT_EQ(column<int64_t>("SELECT COUNT(*) FROM chapters"), std::vector<int64_t>{0});
  EXPECT_EQ(column<int64_t>("SELECT COUNT(*) FROM blocks"), std::vector<int64_t>{0});
  EXPECT_EQ(column<std::string>("SELECT parse_status FROM books"),
            std::vector<std::string>{"parsing"});
}

// A streamed store whose parser waits for more of the book ends its step first, so another
// writer does not wait for the parser.
TEST_F(BookStore, AStreamedStorePausedHoldsNoLock) {
  auto other = db::init_db(dir_.path() / "library.db");
  ASSERT_TRUE(other.ok()) << other.error();
  ASSERT_TRUE(other->execute("PRAGMA busy_timeout = 0").ok());
  const auto other_can_write = [&] {
    const bool began = other->execute("BEGIN IMMEDIATE").ok();
    if (began) {
      EXPECT_TRUE(other->execute("ROLLBACK").ok());
    }
    return began;
  };
  async_import::BookWriter writer(conn_, kRow);
  const ChapterData first = chapter("一", "irp", {"a", "b"});
  ASSERT_TRUE(writer.begin_chapter(chapter("一", "irp", {})).ok());
  ASSERT_TRUE(writer.add_blocks(first.blocks, irp::RunsText::ValidUtf8).ok());
  EXPECT_FALSE(other_can_write());  // the step is still open
  ASSERT_TRUE(writer.pause().ok());
  EXPECT_TRUE(other_can_write());
  ASSERT_TRUE(writer.add_blocks(first.blocks, irp::RunsText::ValidUtf8).ok());
  auto stored = writer.complete({4, parser::ParseQuality::Light}, std::nullopt);
  ASSERT_TRUE(stored.ok()) << stored.error();
  EXPECT_EQ(column<int64_t>("SELECT COUNT(*) FROM blocks"), std::vector<int64_t>{4});
}

}  // namespace
