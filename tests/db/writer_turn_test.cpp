// The writer turn on a real library file: writers of one process wait for each other in turn
// instead of failing on SQLite's lock, and a thread may take the turn again while it holds it.
#include "db/writer_turn.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "db/connection.h"
#include "db/schema.h"
#include "support/test_support.h"

namespace quillspire_lib::db {
namespace {

using quillspire_test::TempDir;

// A library connection that fails at once on SQLite's lock: only the writer turn can make it
// wait for another writer.
Connection impatient_connection(const std::filesystem::path& path) {
  auto conn = init_db(path);
  EXPECT_TRUE(conn) << conn.error();
  sqlite3_busy_timeout(conn->handle(), 0);
  return std::move(conn).value();
}

int64_t count_categories(Connection& conn) {
  auto n = query_row(conn, "SELECT COUNT(*) FROM categories", {},
                     [](Statement& s) { return s.get_i64(0); });
  EXPECT_TRUE(n) << n.error();
  return n ? *n : -1;
}

// How the second writer writes while the first holds a transaction.
enum class SecondWriter { Transaction, Autocommit };

class WriterTurnTest : public testing::TestWithParam<SecondWriter> {};

TEST_P(WriterTurnTest, ASecondWriterWaitsForTheFirstInsteadOfFailing) {
  TempDir dir;
  const auto path = dir.path() / "library.db";
  Connection first = impatient_connection(path);
  Connection second = impatient_connection(path);

  auto transaction = Transaction::begin(first);
  ASSERT_TRUE(transaction) << transaction.error();
  ASSERT_TRUE(first.execute("INSERT INTO categories (name, color) VALUES ('a', '#000000')"));

  Result<void> written = err("not run");
  std::thread writer([&] {
    const char* insert = "INSERT INTO categories (name, color) VALUES ('b', '#000000')";
    if (GetParam() == SecondWriter::Autocommit) {
      written = second.execute(insert);
      return;
    }
    auto own = Transaction::begin(second);
    if (!own) {
      written = own.take_error();
      return;
    }
    written = second.execute(insert);
    if (written) written = own->commit();
  });
  // Gives the second writer time to reach the turn; it must wait there, however long.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // While the turn is held the second writer's row is not there.
  EXPECT_EQ(count_categories(first), 5);
  ASSERT_TRUE(transaction->commit());
  writer.join();
  ASSERT_TRUE(written) << written.error();
  EXPECT_EQ(count_categories(first), 6);
}

INSTANTIATE_TEST_SUITE_P(Both, WriterTurnTest,
                         testing::Values(SecondWriter::Transaction, SecondWriter::Autocommit));

TEST(WriterTurn, AHolderMayTakeItAgainAndTheOutermostReleaseEndsIt) {
  EXPECT_FALSE(this_thread_holds_writer_turn());
  {
    WriterTurn outer = WriterTurn::take();
    {
      WriterTurn inner = WriterTurn::take();
      EXPECT_TRUE(inner.held());
    }
    EXPECT_TRUE(this_thread_holds_writer_turn());
    bool other_thread_held = true;
    std::thread([&] { other_thread_held = this_thread_holds_writer_turn(); }).join();
    EXPECT_FALSE(other_thread_held);
  }
  EXPECT_FALSE(this_thread_holds_writer_turn());
}

}  // namespace
}  // namespace quillspire_lib::db
