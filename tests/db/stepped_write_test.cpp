// Long writes in steps on a real file in write-ahead-log mode: the log is copied into the
// database file by the checkpointing thread while the steps go on, and stays short.
#include "db/stepped_write.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "db/log_checkpointer.h"
#include "support/test_support.h"

namespace quillspire_lib::db {
namespace {

using quillspire_test::TempDir;

constexpr int kPageSize = 512;

class SteppedWriteTest : public ::testing::Test {
 protected:
  // A library of small pages, so that a few megabytes make a long log.
  void SetUp() override {
    auto opened = Connection::open(path_);
    ASSERT_TRUE(opened) << opened.error();
    conn_ = std::move(opened).value();
    ASSERT_TRUE(conn_.execute("PRAGMA page_size = " + std::to_string(kPageSize)));
    ASSERT_TRUE(conn_.execute("PRAGMA journal_mode = WAL"));
    ASSERT_TRUE(conn_.execute("CREATE TABLE rows (id INTEGER PRIMARY KEY, body BLOB)"));
  }

  int64_t count_in_a_new_connection(const std::string& sql) {
    auto other = Connection::open(path_);
    EXPECT_TRUE(other) << other.error();
    auto n = query_row(*other, sql, {}, [](Statement& s) { return s.get_i64(0); });
    EXPECT_TRUE(n) << n.error();
    return n ? *n : -1;
  }

  std::uintmax_t size_of(const std::string& suffix) {
    return std::filesystem::file_size(path_.string() + suffix);
  }

  TempDir dir_;
  std::filesystem::path path_ = dir_.path() / "library.db";
  Connection conn_;
};

TEST_F(SteppedWriteTest, TheCheckpointerCopiesTheLogIntoTheDatabaseFile) {
  sqlite3_wal_autocheckpoint(conn_.handle(), 0);  // the log is copied by nothing else
  ASSERT_TRUE(conn_.execute(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
      "INSERT INTO rows (body) SELECT randomblob(400) FROM n"));
  const std::uintmax_t before = size_of("");
  ASSERT_LT(before, 100u * kPageSize);

  auto checkpointer = LogCheckpointer::start(conn_);
  ASSERT_TRUE(checkpointer) << checkpointer.error();
  (*checkpointer)->request();
  (*checkpointer)->wait_idle();
  EXPECT_GE(size_of(""), 2000u * 400);
}

TEST_F(SteppedWriteTest, ALongWriteKeepsTheLogShortAndStoresEveryRow) {
  // About 24,000 pages; without copying the log along the way it would hold them all.
  constexpr int kRows = 24000;
  {
    SteppedWrite write(conn_, Growth::Grows, std::chrono::milliseconds(1));
    auto insert = conn_.prepare("INSERT INTO rows (body) VALUES (randomblob(400))");
    ASSERT_TRUE(insert) << insert.error();
    for (int i = 0; i < kRows; ++i) {
      ASSERT_TRUE(write.next());
      ASSERT_TRUE(insert->run());
    }
    ASSERT_TRUE(write.finish());
  }
  // The bound, give or take the step whose length was guessed wrong.
  EXPECT_LT(size_of("-wal"), 2u * kLogPagesBound * (kPageSize + 24));
  EXPECT_EQ(count_in_a_new_connection("SELECT count(*) FROM rows"), kRows);
  EXPECT_GE(size_of(""), kRows * 400u);
}

int64_t level_of(Connection& conn) {
  auto level = query_row(conn, "PRAGMA synchronous", {}, [](Statement& s) { return s.get_i64(0); });
  EXPECT_TRUE(level) << level.error();
  return level ? *level : -1;
}

// FULL is 2, NORMAL 1: the steps are written without a flush, the last one at the
// connection's own level; a write that ends without a last step, or fails, leaves the
// connection at its own level too.
TEST_F(SteppedWriteTest, OnlyTheLastStepIsWrittenAtTheConnectionsOwnLevel) {
  ASSERT_TRUE(conn_.execute("PRAGMA synchronous = FULL"));
  {
    SteppedWrite write(conn_);
    ASSERT_TRUE(write.next());
    EXPECT_EQ(level_of(conn_), 1);
    ASSERT_TRUE(write.begin_last());
    EXPECT_EQ(level_of(conn_), 2);
    ASSERT_TRUE(conn_.execute("INSERT INTO rows (body) VALUES (x'00')"));
    ASSERT_TRUE(write.finish());
  }
  EXPECT_EQ(level_of(conn_), 2);
  EXPECT_EQ(count_in_a_new_connection("SELECT count(*) FROM rows"), 1);
  // Dropped unfinished, a write is rolled back; finished, committed.
  for (const bool finished : {false, true}) {
    {
      SteppedWrite removal(conn_, Growth::Shrinks);
      ASSERT_TRUE(removal.next());
      ASSERT_TRUE(conn_.execute("DELETE FROM rows"));
      if (finished) {
        ASSERT_TRUE(removal.finish());
      }
    }
    EXPECT_EQ(level_of(conn_), 2) << finished;
    EXPECT_EQ(count_in_a_new_connection("SELECT count(*) FROM rows"), finished ? 0 : 1);
  }
}

}  // namespace
}  // namespace quillspire_lib::db
