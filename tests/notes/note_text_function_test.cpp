// note_like: for every stored text and pattern it answers what SQLite's LIKE answers for the
// text the user wrote (the decryption, or the stored text when it was stored before
// encryption; an encrypted text that does not open matches nothing), errors included; on a library
// connection from the pool, neither it nor its key is left for the next operation.
#include "notes/note_text_function.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "db/connection_pool.h"
#include "encryption/encryption.h"
#include "support/test_support.h"

namespace quillspire_lib {
namespace {

const encryption::Key kKey(32, 7);

class NoteLike : public ::testing::Test {
 protected:
  void SetUp() override {
    connection_ = std::move(db::Connection::open(":memory:")).value();
    ASSERT_TRUE(register_note_text_function(connection_, kKey));
  }

  // The answer of `sql` with ?1 the pattern and ?2 the text, or the error.
  std::string answer(const std::string& sql, const std::string& pattern,
                     const std::optional<std::string>& text) {
    auto statement = std::move(connection_.prepare(sql)).value();
    EXPECT_TRUE(statement.bind_all({db::Value::of(pattern), db::Value::of(text)}));
    auto row = statement.step();
    if (!row) return "error: " + row.error();
    const auto value = statement.get_opt_i64(0);
    return value && *value ? std::to_string(**value) : "null";
  }

  db::Connection connection_;
};

TEST_F(NoteLike, AnswersAsLikeOnTheTextTheUserWrote) {
  const std::string with_nul("before\0after", 12);
  const std::optional<std::string> texts[] = {"Borges wrote about labyrinths",
                                              "时间是一条河流",
                                              "ÄÖÜ äöü",
                                              "",
                                              with_nul,
                                              "100% of_it",
                                              "\xff\xfe not UTF-8",
                                              std::nullopt};
  const std::string patterns[] = {"%labyrinth%", "%BORGES%", "%河流%",
                                  "%äöü%",       "%ÄÖÜ%",    "",
                                  "%",           "_",        "%after%",
                                  "%before%",    "%\\%%",    "%_it",
                                  "时间%",       "%\xfe%",   std::string(49999, 'q')};
  const std::string like = "SELECT ?2 LIKE ?1";
  int32_t id = 0;
  for (const auto& text : texts) {
    ++id;
    const auto sealed = text ? std::optional(*encryption::encrypt_content(*text, kKey)) : text;
    // What the user wrote: the decryption; an encrypted text that does not decrypt (text that
    // is not UTF-8) matches no pattern.
    const bool opens = !sealed || encryption::decrypt_content(*sealed, kKey).ok();
    for (const auto& pattern : patterns) {
      const std::string label = pattern.substr(0, 20) + " / " + text.value_or("NULL");
      const std::string sql = "SELECT note_like(?1, ?2, " + std::to_string(id) + ", ";
      std::string expected = answer(like, pattern, text);
      if (!opens && !expected.starts_with("error")) expected = "0";
      // Encrypted, twice (the second from the kept decryption), and as stored before encryption.
      for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(answer(sql + "0)", pattern, sealed), expected) << label;
      }
      EXPECT_EQ(answer(sql + "1)", pattern, text), answer(like, pattern, text)) << label;
    }
  }
}

TEST(NoteLikeOnPooledConnections, TheKeyLeavesWithTheOperationThatRegisteredIt) {
  quillspire_test::TempDir dir;
  const auto path = dir.path() / "library.db";
  db::ConnectionPool::close_idle();
  const encryption::Key key(32, 7);
  auto stored = encryption::encrypt_content("what the user wrote", key);
  ASSERT_TRUE(stored.ok());
  const std::string query = "SELECT note_like('%user%', ?1, 1, 0)";
  {
    auto conn = db::ConnectionPool::open_library(path);
    ASSERT_TRUE(conn) << conn.error();
    ASSERT_TRUE(register_note_text_function(*conn, key));
    auto matched = db::query_row(*conn, query, {db::Value::of(stored.value())},
                                 [](db::Statement& row) { return row.get_i64(0); });
    ASSERT_TRUE(matched) << matched.error();
    EXPECT_EQ(*matched, 1);
  }
  ASSERT_EQ(db::ConnectionPool::idle_count(), 1u);
  auto next = db::ConnectionPool::open_library(path);
  ASSERT_TRUE(next) << next.error();
  auto gone = next->prepare(query);
  ASSERT_FALSE(gone);
  EXPECT_EQ(gone.error(), "no such function: note_like");
  db::ConnectionPool::close_idle();
}

}  // namespace
}  // namespace quillspire_lib
