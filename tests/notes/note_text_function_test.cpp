// note_text on a library connection from the pool: it decrypts while the operation that
// registered it holds the connection, and neither it nor its key is left for the next one.
#include "notes/note_text_function.h"

#include <gtest/gtest.h>

#include "db/connection_pool.h"
#include "encryption/encryption.h"
#include "support/test_support.h"

namespace quillspire_lib {
namespace {

TEST(NoteTextFunction, TheKeyLeavesWithTheOperationThatRegisteredIt) {
  quillspire_test::TempDir dir;
  const auto path = dir.path() / "library.db";
  db::ConnectionPool::close_idle();
  const encryption::Key key(32, 7);
  auto stored = encryption::encrypt_content("what the user wrote", key);
  ASSERT_TRUE(stored.ok());
  const std::string query = "SELECT note_text(?1, 1, 0)";
  {
    auto conn = db::ConnectionPool::open_library(path);
    ASSERT_TRUE(conn) << conn.error();
    ASSERT_TRUE(register_note_text_function(*conn, key));
    auto plain = db::query_row(*conn, query, {db::Value::of(stored.value())},
                               [](db::Statement& row) { return row.get_text(0); });
    ASSERT_TRUE(plain) << plain.error();
    EXPECT_EQ(*plain, "what the user wrote");
  }
  ASSERT_EQ(db::ConnectionPool::idle_count(), 1u);
  auto next = db::ConnectionPool::open_library(path);
  ASSERT_TRUE(next) << next.error();
  auto gone = next->prepare(query);
  ASSERT_FALSE(gone);
  EXPECT_EQ(gone.error(), "no such function: note_text");
  db::ConnectionPool::close_idle();
}

}  // namespace
}  // namespace quillspire_lib
