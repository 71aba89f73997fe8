// The pool of library connections on real files: reuse of a dropped connection, what another
// connection wrote seen through a reused one, a large table read through a kept connection, a
// file cut short under one, a file replaced under the same path, a library taken to a newer
// layout, nothing of one operation left for the next, and threads never sharing a connection.
#include "db/connection_pool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "db/schema.h"
#include "support/test_support.h"

namespace quillspire_lib::db {
namespace {

using quillspire_test::TempDir;

int64_t count(Connection& conn, const std::string& sql) {
  auto n = query_row(conn, sql, {}, [](Statement& s) { return s.get_i64(0); });
  EXPECT_TRUE(n) << n.error();
  return n ? *n : -1;
}

class ConnectionPoolTest : public ::testing::Test {
 protected:
  void SetUp() override { ConnectionPool::close_idle(); }
  void TearDown() override { ConnectionPool::close_idle(); }

  Connection open() {
    auto conn = ConnectionPool::open_library(path_);
    EXPECT_TRUE(conn) << conn.error();
    return conn ? std::move(conn).value() : Connection();
  }

  TempDir dir_;
  std::filesystem::path path_ = dir_.path() / "library.db";
};

TEST_F(ConnectionPoolTest, ADroppedConnectionServesTheNextOpenOfTheSameFile) {
  sqlite3* first = nullptr;
  {
    Connection conn = open();
    first = conn.handle();
    // Open at the same time: another connection.
    Connection second = open();
    EXPECT_NE(second.handle(), first);
  }
  EXPECT_EQ(ConnectionPool::idle_count(), 2u);
  Connection again = open();
  EXPECT_EQ(again.handle(), first);  // this thread's latest
  EXPECT_EQ(count(again, "PRAGMA foreign_keys"), 1);

  // Another library is never served by this one's connections.
  TempDir other;
  auto elsewhere = ConnectionPool::open_library(other.path() / "library.db");
  ASSERT_TRUE(elsewhere) << elsewhere.error();
  EXPECT_NE(elsewhere->handle(), first);
  EXPECT_EQ(ConnectionPool::idle_count(), 1u);
}

// Another program's connection writes between two uses of a kept one.
TEST_F(ConnectionPoolTest, AReusedConnectionSeesWhatOthersWrote) {
  {
    Connection warm = open();
    EXPECT_EQ(count(warm, "SELECT COUNT(*) FROM tags"), 0);
  }
  auto other = Connection::open(path_);
  ASSERT_TRUE(other) << other.error();
  struct Case {
    const char* write;
    const char* read;
    int64_t expected;
  };
  const std::vector<Case> cases{
      {"INSERT INTO tags (name) VALUES ('a'), ('b')", "SELECT COUNT(*) FROM tags", 2},
      {"CREATE TABLE extra (x INTEGER); INSERT INTO extra VALUES (7)", "SELECT x FROM extra", 7},
      // A removed built-in row is put back at the next open, as init_db does.
      {"DELETE FROM categories WHERE id = 1", "SELECT COUNT(*) FROM categories", 4},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(other->execute(c.write)) << c.write;
    Connection conn = open();
    EXPECT_EQ(count(conn, c.read), c.expected) << c.write;
  }
  EXPECT_EQ(ConnectionPool::idle_count(), 1u);  // the same connection every time
}

// A table of about 8 MiB, four times the default page cache, written by another connection and
// moved from the log into the file (which grows under the kept connection), then read whole
// twice through the kept connection: every row as written, and the connection is still kept.
TEST_F(ConnectionPoolTest, AReusedConnectionReadsALargeTableAndIsKept) {
  { Connection warm = open(); }
  {
    auto other = Connection::open(path_);
    ASSERT_TRUE(other) << other.error();
    ASSERT_TRUE(other->execute(
        "CREATE TABLE big (b BLOB); "
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 8000) "
        "INSERT INTO big SELECT zeroblob(1000) FROM n; PRAGMA wal_checkpoint(TRUNCATE)"));
  }
  for (int pass = 0; pass < 2; ++pass) {
    Connection conn = open();
    EXPECT_EQ(count(conn, "SELECT SUM(length(hex(b))) FROM big"), 16000000);
  }
  EXPECT_EQ(ConnectionPool::idle_count(), 1u);
}

// A library cut short under a kept connection (another program, a failing disk), while its
// log holds pages: reads past the file's new end answer an error, and the program goes on.
// A connection that had read the whole of a small table before the cut does not answer from
// what it read: the file is read anew.
TEST_F(ConnectionPoolTest, ALibraryCutShortUnderAKeptConnectionIsAnErrorNotASignal) {
  const struct {
    const char* name;
    const char* rows;
    std::uintmax_t cut_to;
  } cases[] = {
      {"large table", "randomblob(1000) FROM n", 64 * 1024},
      {"table read before", "x'00' FROM n LIMIT 3", 4096},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ConnectionPool::close_idle();
    std::filesystem::remove(path_);
    {
      Connection conn = open();
      ASSERT_TRUE(conn.execute(
          std::string("CREATE TABLE big (b BLOB); "
                      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                      "8000) INSERT INTO big SELECT ") +
          c.rows + "; PRAGMA wal_checkpoint(TRUNCATE); INSERT INTO big VALUES (x'00')"));
      EXPECT_GT(count(conn, "SELECT COUNT(*) FROM big"), 0);
    }
    std::filesystem::resize_file(path_, c.cut_to);
    // The open (which reads its checks) or the read after it fails.
    const auto read = [&]() -> Result<int64_t> {
      QS_TRY(conn, ConnectionPool::open_library(path_));
      return query_row(conn, "SELECT SUM(length(b)) FROM big", {},
                       [](Statement& s) { return s.get_i64(0); });
    };
    auto sum = read();
    ASSERT_FALSE(sum.ok()) << *sum;
    EXPECT_EQ(sum.error(), "database disk image is malformed");
  }
}

// The checks at reuse are skipped only when nothing was written since they last ran: a built-in
// row that the kept connection's own operation removed is put back at its next open too.
TEST_F(ConnectionPoolTest, ABuiltInRowRemovedThroughTheKeptConnectionIsPutBack) {
  {
    Connection conn = open();
    ASSERT_TRUE(conn.execute("DELETE FROM categories WHERE id = 1"));
  }
  Connection conn = open();
  EXPECT_EQ(count(conn, "SELECT COUNT(*) FROM categories"), 4);
  EXPECT_EQ(ConnectionPool::idle_count(), 0u);  // the kept one, in use again
}

// A newer program took the library to a layout this one does not know while a connection was
// kept: the next open is refused.
TEST_F(ConnectionPoolTest, ALibraryTakenToANewerLayoutIsRefusedOnReuse) {
  { Connection kept = open(); }
  {
    auto newer = Connection::open(path_);
    ASSERT_TRUE(newer) << newer.error();
    ASSERT_TRUE(newer->execute("PRAGMA user_version = " + std::to_string(kSchemaVersion + 1)));
  }
  auto refused = ConnectionPool::open_library(path_);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), newer_layout_text(kSchemaVersion + 1));
}

TEST_F(ConnectionPoolTest, AFileReplacedUnderThePathIsOpenedAnew) {
  {
    Connection conn = open();
    ASSERT_TRUE(conn.execute("INSERT INTO tags (name) VALUES ('old library')"));
  }
  // Another library moved into place, then no library at all.
  TempDir elsewhere;
  const auto replacement = elsewhere.path() / "library.db";
  {
    auto made = init_db(replacement);
    ASSERT_TRUE(made) << made.error();
    ASSERT_TRUE(made->execute("INSERT INTO tags (name) VALUES ('new'), ('library')"));
  }
  for (const char* suffix : {"", "-wal", "-shm"}) {
    std::filesystem::remove(path_.native() + suffix);
  }
  std::filesystem::rename(replacement, path_);
  {
    Connection conn = open();
    EXPECT_EQ(count(conn, "SELECT COUNT(*) FROM tags"), 2);
  }
  for (const char* suffix : {"", "-wal", "-shm"}) {
    std::filesystem::remove(path_.native() + suffix);
  }
  Connection fresh = open();
  EXPECT_EQ(count(fresh, "SELECT COUNT(*) FROM tags"), 0);
  EXPECT_EQ(count(fresh, "SELECT COUNT(*) FROM categories"), 4);
}

// Whatever an operation leaves on its connection, the next one starts as on a new connection
// or gets a new one.
TEST_F(ConnectionPoolTest, NothingOfAnOperationReachesTheNext) {
  struct Case {
    const char* what;
    void (*leave)(Connection&);
    bool kept;
  };
  const std::vector<Case> cases{
      {"a transaction never ended",
       [](Connection& conn) {
         ASSERT_TRUE(conn.execute("BEGIN; INSERT INTO tags (name) VALUES ('lost')"));
       },
       true},
      {"a function it registered",
       [](Connection& conn) {
         ASSERT_EQ(sqlite3_create_function_v2(
                       conn.handle(), "left_behind", 0, SQLITE_UTF8, nullptr,
                       [](sqlite3_context* c, int, sqlite3_value**) { sqlite3_result_int(c, 1); },
                       nullptr, nullptr, nullptr),
                   SQLITE_OK);
         conn.undo_on_return([](sqlite3* handle) {
           sqlite3_create_function_v2(handle, "left_behind", 0, SQLITE_UTF8, nullptr, nullptr,
                                      nullptr, nullptr, nullptr);
         });
       },
       true},
      {"a page cache grown far past its default",
       [](Connection& conn) {
         ASSERT_TRUE(conn.execute(
             "PRAGMA cache_size = -65536; CREATE TABLE big (b BLOB); "
             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1600) "
             "INSERT INTO big SELECT randomblob(4000) FROM n"));
         EXPECT_EQ(count(conn, "SELECT SUM(length(b)) FROM big"), 6400000);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ConnectionPool::close_idle();
    {
      Connection conn = open();
      c.leave(conn);
    }
    EXPECT_EQ(ConnectionPool::idle_count(), c.kept ? 1u : 0u);
    Connection next = open();
    EXPECT_NE(sqlite3_get_autocommit(next.handle()), 0);
    EXPECT_EQ(count(next, "SELECT COUNT(*) FROM tags WHERE name = 'lost'"), 0);
    auto function = next.prepare("SELECT left_behind()");
    EXPECT_FALSE(function);
    EXPECT_EQ(count(next, "PRAGMA cache_size"), -2000);
    ASSERT_TRUE(next.execute("DROP TABLE IF EXISTS big"));
  }
}

TEST_F(ConnectionPoolTest, ThreadsNeverHoldTheSameConnectionAtOnce) {
  { Connection made = open(); }
  std::mutex mutex;
  std::set<sqlite3*> in_use;
  bool shared = false;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i) {
        auto conn = ConnectionPool::open_library(path_);
        ASSERT_TRUE(conn) << conn.error();
        {
          std::lock_guard lock(mutex);
          shared |= !in_use.insert(conn->handle()).second;
        }
        if (i % 10 == 0) {
          ASSERT_TRUE(execute_with(*conn, "INSERT INTO tags (name) VALUES (?1)",
                                   {Value::of("t" + std::to_string(t) + "-" + std::to_string(i))}));
        } else {
          EXPECT_GE(count(*conn, "SELECT COUNT(*) FROM tags"), 0);
        }
        std::lock_guard lock(mutex);
        in_use.erase(conn->handle());
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_FALSE(shared);
  Connection conn = open();
  EXPECT_EQ(count(conn, "SELECT COUNT(*) FROM tags"), 80);
  EXPECT_LE(ConnectionPool::idle_count(), 4u);
}

}  // namespace
}  // namespace quillspire_lib::db
