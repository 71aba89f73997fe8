// note_like: for every stored text and pattern it answers what SQLite's LIKE answers for the
// text the user wrote (the decryption, or the stored text when it does not decrypt), errors
// included.
#include "notes/note_text_function.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "encryption/encryption.h"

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
    // What the user wrote: the decryption, or the stored text where it does not decrypt (text
    // that is not UTF-8).
    auto written = sealed;
    if (sealed) {
      if (auto plain = encryption::decrypt_content(*sealed, kKey); plain.ok()) written = *plain;
    }
    for (const auto& pattern : patterns) {
      const std::string label = pattern.substr(0, 20) + " / " + text.value_or("NULL");
      const std::string sql = "SELECT note_like(?1, ?2, " + std::to_string(id) + ", ";
      // Encrypted, twice (the second from the kept decryption), and as stored before encryption.
      for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(answer(sql + "0)", pattern, sealed), answer(like, pattern, written)) << label;
      }
      EXPECT_EQ(answer(sql + "1)", pattern, text), answer(like, pattern, text)) << label;
    }
  }
}

}  // namespace
}  // namespace quillspire_lib
