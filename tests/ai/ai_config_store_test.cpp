// Reading ai_config rows and choosing the active configuration, on a real library.db.
#include "ai/ai_config_store.h"

#include <gtest/gtest.h>

#include "lib/commands/library_fixture.h"
#include "notes/note_key.h"

namespace {

using namespace quillspire_lib;

// Runs over a real library.db: read passes a one-row SELECT through read_ai_config_row, and active
// asks get_active_ai_config; both use the library's encryption key.
class AiConfigStoreTest : public quillspire_test::LibraryTest {
 protected:
  // A load failure is recorded and a default-constructed Key returned, so the test goes on.
  encryption::Key key() {
    auto connection = db();
    auto loaded = get_encryption_key(app_.app(), connection);
    EXPECT_TRUE(loaded) << loaded.error();
    return loaded ? *loaded : encryption::Key{};
  }
  // The SELECT's columns reach read_ai_config_row by position: id, platform, api_key, base_url,
  // model, temperature, max_tokens, is_active.
  Result<AIConfig> read(const std::string& select) {
    auto connection = db();
    const auto k = key();
    return db::query_row(connection, select, {},
                         [&](db::Statement& row) { return read_ai_config_row(row, k); });
  }
  Result<AIConfig> active() {
    auto connection = db();
    return get_active_ai_config(connection, key());
  }
};

TEST_F(AiConfigStoreTest, ReadsEachColumnByItsPosition) {
  // Integer 1 is accepted as temperature 1.0, and is_active 2 reads as false.
  auto config = read("SELECT 7, 'google', 'plain-key', 'http://b', 'm', 1, 2000, 2");
  ASSERT_TRUE(config) << config.error();
  EXPECT_EQ(config->id, 7);
  EXPECT_EQ(config->platform, "google");
  EXPECT_EQ(config->api_key, "plain-key");  // not the cipher's form: used as stored
  EXPECT_EQ(config->base_url, "http://b");
  EXPECT_EQ(config->model, "m");
  EXPECT_EQ(config->temperature, 1.0);
  EXPECT_EQ(config->max_tokens, 2000);
  EXPECT_FALSE(config->is_active);  // only 1 is active

  // A NULL key and base URL become nullopt; an empty model and max_tokens -1 are accepted as they
  // are.
  auto nulls = read("SELECT 1, 'openai', NULL, NULL, '', 0.5, -1, 1");
  ASSERT_TRUE(nulls) << nulls.error();
  EXPECT_EQ(nulls->api_key, std::nullopt);
  EXPECT_EQ(nulls->base_url, std::nullopt);
  EXPECT_TRUE(nulls->is_active);
}

TEST_F(AiConfigStoreTest, DecryptsAStoredKey) {
  auto stored = encryption::encrypt_content("sk-secret", key());
  ASSERT_TRUE(stored.ok());
  auto config = read("SELECT 1, 'openai', '" + *stored + "', NULL, 'm', 0.7, 1, 1");
  ASSERT_TRUE(config) << config.error();
  EXPECT_EQ(config->api_key, "sk-secret");
  // An empty stored key stays empty rather than failing decryption.
  auto empty = read("SELECT 1, 'openai', '', NULL, 'm', 0.7, 1, 1");
  ASSERT_TRUE(empty) << empty.error();
  EXPECT_EQ(empty->api_key, "");
}

TEST_F(AiConfigStoreTest, RefusesValuesOfTheWrongKind) {
  // Each row has one column of the wrong kind: a NULL, text, real or past-int32 (2147483648) id, a
  // NULL platform, an integer key, a blob base URL, a NULL model, a NULL or text temperature, a
  // real max_tokens, a NULL is_active.
  const char* rows[] = {
      "SELECT NULL, 'openai', NULL, NULL, 'm', 0.7, 1, 1",
      "SELECT '1', 'openai', NULL, NULL, 'm', 0.7, 1, 1",
      "SELECT 1.5, 'openai', NULL, NULL, 'm', 0.7, 1, 1",
      "SELECT 2147483648, 'openai', NULL, NULL, 'm', 0.7, 1, 1",
      "SELECT 1, NULL, NULL, NULL, 'm', 0.7, 1, 1",
      "SELECT 1, 'openai', 5, NULL, 'm', 0.7, 1, 1",
      "SELECT 1, 'openai', NULL, x'00', 'm', 0.7, 1, 1",
      "SELECT 1, 'openai', NULL, NULL, NULL, 0.7, 1, 1",
      "SELECT 1, 'openai', NULL, NULL, 'm', NULL, 1, 1",
      "SELECT 1, 'openai', NULL, NULL, 'm', '0.7', 1, 1",
      "SELECT 1, 'openai', NULL, NULL, 'm', 0.7, 1.0, 1",
      "SELECT 1, 'openai', NULL, NULL, 'm', 0.7, 1, NULL",
  };
  for (const char* row : rows) EXPECT_FALSE(read(row)) << row;
}

TEST_F(AiConfigStoreTest, ActiveConfigurationAndItsTwoRefusals) {
  struct Case {
    const char* why;
    std::string sql;
    std::string expected;  // the platform chosen, or the error text
    bool ok;
  };
  // "SELECT 1" changes nothing and leaves the reset state. Two rows active with the same
  // updated_at resolve to the smaller id (anthropic here); a differing updated_at picks the later
  // row. A key encrypted under another key reads as no key.
  const Case cases[] = {
      {"a new library has none active", "SELECT 1", "未找到激活的 AI 配置", false},
      {"is_active 2 is not active", "UPDATE ai_config SET is_active = 2, api_key = 'k'",
       "未找到激活的 AI 配置", false},
      {"active without a key", "UPDATE ai_config SET is_active = 1 WHERE platform = 'google'",
       "API key 未配置", false},
      {"active with an empty key",
       "UPDATE ai_config SET is_active = 1, api_key = '' WHERE platform = 'google'",
       "API key 未配置", false},
      {"a NULL model is no usable row",
       "UPDATE ai_config SET is_active = 1, api_key = 'k', model = NULL WHERE platform = 'google'",
       "未找到激活的 AI 配置", false},
      {"two active saved in the same second: the smaller id",
       "UPDATE ai_config SET is_active = 1, api_key = ' ' WHERE platform IN ('google', "
       "'anthropic')",
       "anthropic", true},
      // An older version could stop between saving a row as active and deactivating the
      // others: the row saved last is the user's choice.
      {"two active: the one saved last",
       "UPDATE ai_config SET is_active = 1, api_key = ' ', model = 'm', updated_at = CASE "
       "platform WHEN 'google' THEN '2024-05-02 10:00:00' ELSE '2024-05-01 10:00:00' END "
       "WHERE platform IN ('google', 'anthropic')",
       "google", true},
      {"a key another note key encrypted is no key",
       "UPDATE ai_config SET is_active = 1, api_key = '" +
           *encryption::encrypt_content("sk-old", encryption::Key(32, 'o')) +
           "' WHERE platform = 'google'",
       "API key 未配置", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    // Each case starts with every row inactive and keyless, so no case depends on the one before.
    exec("UPDATE ai_config SET is_active = 0, api_key = NULL");
    exec(c.sql);
    auto config = active();
    // On a mismatch the message shows the platform chosen or the error text.
    ASSERT_EQ(config.ok(), c.ok) << (config ? config->platform : config.error());
    EXPECT_EQ(config ? config->platform : config.error(), c.expected);
  }
}

}  // namespace
