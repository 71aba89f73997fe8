// The standing of a key in a real library: recorded, or taken by what the library's stored
// texts say of it (none of the cipher's form, one it opens, only ones it does not open).
#include "notes/library_key.h"

#include <gtest/gtest.h>

#include "db/schema.h"
#include "encryption/key_fingerprint.h"
#include "support/test_support.h"

namespace quillspire_lib {
namespace {

using encryption::Key;

// Three different 32-byte keys: kKey is the one in use, kOldKey seals the older notes of the
// two-key case, and no stored text is ever sealed under kStranger.
const Key kKey(32, 1);
const Key kOldKey(32, 2);
const Key kStranger(32, 3);

// The encryption result is dereferenced without a check, so every seal here assumes encryption
// succeeds.
std::string seal(const std::string& plain, const Key& key) {
  return *encryption::encrypt_content(plain, key);
}

// The text goes into the SQL unescaped, so it must hold no single quote; it is used only on sealed
// texts and fixed plain ones.
std::string quoted(const std::string& text) {
  return "'" + text + "'";
}

class LibraryKeyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test opens a fresh library file in its own temporary directory, so notes, API keys and
    // recorded fingerprints never carry over between tests.
    connection_ = std::move(db::init_db(dir_.path() / "library.db")).value();
  }
  void exec(const std::string& sql) { ASSERT_TRUE(connection_.execute(sql)) << sql; }
  // A failed lookup fails the test but still returns Foreign, so the comparison that follows runs
  // and reports too.
  KeyStanding standing(const Key* key) {
    auto found = key_standing(connection_, key);
    EXPECT_TRUE(found) << found.error();
    return found ? *found : KeyStanding::Foreign;
  }

  quillspire_test::TempDir dir_;
  db::Connection connection_;
};

TEST_F(LibraryKeyTest, WhatTheStoredTextsSayOfAKey) {
  struct Case {
    const char* what;
    std::string sql;
    KeyStanding without_key, with_key, with_stranger;
  };
  // Each case sets up the library with one statement and gives the standing with no key, with kKey
  // and with kStranger; "SELECT 1" leaves the library empty.
  const Case cases[] = {
      {"an empty library", "SELECT 1", KeyStanding::NoSealedText, KeyStanding::NoSealedText,
       KeyStanding::NoSealedText},
      {"texts stored before encryption",
       "INSERT INTO notes (title, content, highlighted_text) VALUES ('t', 'hello', 'Zg=='), "
       "('u', 'an old labyrinth, stored before encryption existed', NULL)",
       KeyStanding::NoSealedText, KeyStanding::NoSealedText, KeyStanding::NoSealedText},
      {"a note's content",
       "INSERT INTO notes (title, content) VALUES ('t', " + quoted(seal("正文", kKey)) + ")",
       KeyStanding::Foreign, KeyStanding::OpensAText, KeyStanding::Foreign},
      {"a marked passage in the trash",
       "INSERT INTO notes (title, highlighted_text, deleted_at) VALUES ('t', " +
           quoted(seal("划线", kKey)) + ", '2024-01-01 00:00:00')",
       KeyStanding::Foreign, KeyStanding::OpensAText, KeyStanding::Foreign},
      {"an API key only",
       "UPDATE ai_config SET api_key = " + quoted(seal("sk-1", kKey)) +
           " WHERE platform = 'google'",
       KeyStanding::Foreign, KeyStanding::OpensAText, KeyStanding::Foreign},
      // Older notes under a key that was lost, newer ones under the key made after it.
      {"notes under two keys",
       "INSERT INTO notes (title, content) VALUES ('old', " + quoted(seal("旧", kOldKey)) +
           "), ('new', " + quoted(seal("新", kKey)) + ")",
       KeyStanding::Foreign, KeyStanding::OpensAText, KeyStanding::Foreign},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Clearing the notes and every API key first makes each case stand alone instead of piling
    // onto the rows of the cases before it.
    exec("DELETE FROM notes; UPDATE ai_config SET api_key = NULL;");
    exec(c.sql);
    EXPECT_EQ(standing(nullptr), c.without_key);
    EXPECT_EQ(standing(&kKey), c.with_key);
    EXPECT_EQ(standing(&kStranger), c.with_stranger);
  }
  // The last case's rows are still there, so the old key opens its own note even though a newer
  // note is sealed under kKey.
  EXPECT_EQ(standing(&kOldKey), KeyStanding::OpensAText);  // the lost key, put back
}

TEST_F(LibraryKeyTest, ARecordedKeyStandsWithoutLookingAtTheTexts) {
  exec("INSERT INTO notes (title, content) VALUES ('t', " + quoted(seal("正文", kOldKey)) + ")");
  // Before any key is recorded, kKey opens no stored text (the only note is under kOldKey), so it
  // is Foreign.
  EXPECT_EQ(standing(&kKey), KeyStanding::Foreign);
  record_key(connection_, kKey);
  record_key(connection_, kKey);  // twice is once
  EXPECT_EQ(standing(&kKey), KeyStanding::Recorded);
  // Recording kKey does not make other keys stand: kStranger is still judged by the texts and
  // stays Foreign.
  EXPECT_EQ(standing(&kStranger), KeyStanding::Foreign);
  auto recorded = db::query_list(connection_, "SELECT fingerprint FROM note_key_fingerprints", {},
                                 [](db::Statement& row) { return row.get_text(0); });
  ASSERT_TRUE(recorded) << recorded.error();
  // The fingerprint, never the key.
  EXPECT_EQ(*recorded, std::vector<std::string>{encryption::recorded_key_fingerprint(kKey)});
  // 64 lowercase hexadecimal characters, and exactly one row even though the key was recorded
  // twice.
  EXPECT_EQ(recorded->front().size(), 64u);
  EXPECT_EQ(recorded->front().find_first_not_of("0123456789abcdef"), std::string::npos);
}

}  // namespace
}  // namespace quillspire_lib
