// The start-up pass over books left "pending" or "parsing": an ended program's books are
// marked failed and what their stores had written removed, a running program's are left
// alone, and the program's own claims are given up once its books end. The pass runs on the
// task runtime, and imports wait for it.
#include "async_import/abandoned_imports.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "async_import/import_book_async.h"
#include "async_import/import_fixtures.h"
#include "async_import/import_owner.h"
#include "db/paths.h"
#include "db/schema.h"
#include "lib/setup.h"

namespace quillspire_test {
namespace {

using namespace quillspire_lib;
using async_import::books_of_running_owners;
using async_import::ImportOwner;

constexpr const char* kInterrupted = "failed: 导入中断: 程序在导入完成前退出";

TEST(AbandonedImports, BooksOfEndedProgramsAreFailedAndRunningOnesLeftAlone) {
  ImportFixture f;
  auto data_dir = ensure_app_data_dir(f.handle());
  ASSERT_TRUE(data_dir) << data_dir.error();
  // Another program on the same library, still running, and one that has ended.
  auto running = ImportOwner::create(*data_dir);
  auto ended = ImportOwner::create(*data_dir);
  ASSERT_TRUE(running && ended);

  struct Row {
    int32_t id;
    const char* status;
    ImportOwner* claimed_by;
    const char* status_after;
  };
  const std::vector<Row> rows = {
      {1, "pending", nullptr, kInterrupted},
      {2, "parsing", nullptr, kInterrupted},
      {3, "completed", nullptr, "completed"},
      {4, "failed: earlier", nullptr, "failed: earlier"},
      {5, "parsing", running->get(), "parsing"},
      {6, "pending", running->get(), "pending"},
      {7, "parsing", ended->get(), kInterrupted},
  };
  auto conn = f.library();
  for (const Row& row : rows) {
    f.add_book_row(row.id, f.books() / ("book" + std::to_string(row.id) + ".txt"), row.status);
    // A chapter with a block, as a store (cut short or not) leaves them.
    ASSERT_TRUE(db::execute_with(conn,
                                 "INSERT INTO chapters (id, book_id, title, chapter_index) "
                                 "VALUES (?1, ?1, 'c', 0)",
                                 {db::Value::of(row.id)}));
    ASSERT_TRUE(db::execute_with(conn,
                                 "INSERT INTO blocks (chapter_id, block_index, block_type, "
                                 "runs_json) VALUES (?1, 0, 'paragraph', '[]')",
                                 {db::Value::of(row.id)}));
    if (row.claimed_by != nullptr) {
      ASSERT_TRUE(row.claimed_by->claim(row.id));
    }
  }
  ended->reset();

  async_import::fail_abandoned_imports(f.app());
  for (const Row& row : rows) EXPECT_EQ(f.parse_status(row.id), row.status_after) << row.id;
  auto kept = db::query_list(conn,
                             "SELECT c.book_id FROM chapters c JOIN blocks b ON b.chapter_id = "
                             "c.id ORDER BY c.book_id",
                             {}, [](db::Statement& row) { return row.get_i32(0); });
  EXPECT_EQ(*kept, (std::vector<int32_t>{3, 4, 5, 6}));
  EXPECT_EQ(books_of_running_owners(*data_dir), (std::set<int32_t>{5, 6}));
}

// The program claims each book it accepts and gives the claim up when the book ends,
// completed or failed.
TEST(AbandonedImports, AnImportHoldsItsClaimUntilItsBookEnds) {
  ImportFixture f;
  auto data_dir = ensure_app_data_dir(f.handle());
  ASSERT_TRUE(data_dir) << data_dir.error();
  const fs::path good = f.books() / "good.txt";
  const fs::path broken = f.books() / "broken.epub";
  write_file(good, "Chapter 1\n\nSome text.\n");
  write_file(broken, "PK\x03\x04 this is no zip archive");
  ASSERT_TRUE(f.import(good.string()));
  ASSERT_TRUE(f.import(broken.string()));
  f.wait();
  EXPECT_EQ(f.parse_status(1), "completed");
  EXPECT_TRUE(f.parse_status(2)->starts_with("failed: "));
  EXPECT_TRUE(books_of_running_owners(*data_dir).empty());
}

}  // namespace
}  // namespace quillspire_test

namespace quillspire_test {
namespace {

using namespace quillspire_lib;

// The setup step only starts the pass, on the task runtime: the window's thread is not held
// while a long book cut short is removed. An import accepted meanwhile waits for the pass, so
// the pass never removes what a new import of the same book stores.
TEST(AbandonedImports, ThePassRunsOnTheRuntimeAndAdmissionsWaitForIt) {
  TempDir dir, books;
  const fs::path data_dir = dir.path() / "data";
  const fs::path book = books.path() / "book.txt";
  write_file(book, "Chapter 1\n\nSome text.\n");
  {
    auto conn = db::init_db((fs::create_directories(data_dir), data_dir / "library.db"));
    ASSERT_TRUE(conn) << conn.error();
    ASSERT_TRUE(db::execute_with(*conn,
                                 "INSERT INTO books (id, title, author, file_path, parse_status) "
                                 "VALUES (4, 'book', '未知作者', ?1, 'parsing')",
                                 {db::Value::of(book.string())}));
    ASSERT_TRUE(
        conn->execute("INSERT INTO chapters (book_id, title, chapter_index) "
                      "VALUES (4, 'left over', 0)"));
  }
  auto app = std::make_shared<ManualApp>(data_dir);
  ASSERT_TRUE(setup_app(*app));
  auto status = [&] {
    auto conn = open_library(*app);
    auto value = db::query_row(*conn, "SELECT parse_status FROM books WHERE id = 4", {},
                               [](db::Statement& row) { return row.get_text(0); });
    return value ? *value : value.error();
  };
  EXPECT_EQ(status(), "parsing");  // not run by the setup step

  std::promise<Result<int32_t>> accepted;
  std::thread importer(
      [&] { accepted.set_value(async_import::import_book_async(app, book.string())); });
  ASSERT_TRUE(app->run_one());  // the pass: fails the book, removes its chapter
  importer.join();
  auto id = accepted.get_future().get();
  ASSERT_TRUE(id) << id.error();
  EXPECT_EQ(*id, 4);
  app->run_all();
  EXPECT_EQ(status(), "completed");
  auto conn = open_library(*app);
  auto titles = db::query_list(*conn, "SELECT title FROM chapters", {},
                               [](db::Statement& row) { return row.get_text(0); });
  EXPECT_EQ(*titles, std::vector<std::string>{"Chapter 1"});
}

}  // namespace
}  // namespace quillspire_test
