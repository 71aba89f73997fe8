// AI configuration records: the listing in platform order with plain keys, and saving a row
// with its key encrypted, which makes it the only active row.
#include "encryption/encryption.h"
#include "lib/commands/library_fixture.h"

namespace quillspire_test {
namespace {

using quillspire_lib::Json;
using quillspire_lib::OJson;

class AIConfigTest : public LibraryTest {
 protected:
  // The row of `platform` as listed.
  OJson listed(const std::string& platform) {
    for (const auto& row : ok("get_ai_configs")) {
      if (row["platform"] == platform) return row;
    }
    return nullptr;
  }
  int32_t id_of(const std::string& platform) {
    // count is used here to read the single integer id of that platform's row.
    return static_cast<int32_t>(
        count("SELECT id FROM ai_config WHERE platform = '" + platform + "'"));
  }
  // Starts from a full active config carrying the platform's current row id; update() then
  // overwrites any given keys, so a test can change one field, the platform or the id.
  Json config(const std::string& platform, Json fields) {
    Json c = {{"id", id_of(platform)}, {"platform", platform}, {"model", "m"},
              {"temperature", 1},      {"max_tokens", 100},    {"is_active", true}};
    c.update(fields);
    return c;
  }
  // Platforms of the rows listed as active, in listing order.
  std::vector<std::string> active() {
    std::vector<std::string> out;
    for (const auto& row : ok("get_ai_configs")) {
      if (row["is_active"] == true) out.push_back(row["platform"]);
    }
    return out;
  }
};

TEST_F(AIConfigTest, NewLibraryListsTheFourBuiltInRowsByPlatform) {
  // A new library lists four built-in rows ordered by platform. None has a key or base URL, each
  // has temperature 0.7 and max_tokens 2000, and none is active.
  const OJson rows = ok("get_ai_configs");
  ASSERT_EQ(rows.size(), 4u);
  const char* platforms[] = {"anthropic", "google", "openai", "openai-cn"};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(rows[i]["platform"], platforms[i]);
    EXPECT_TRUE(rows[i]["api_key"].is_null());
    EXPECT_TRUE(rows[i]["base_url"].is_null());
    EXPECT_EQ(rows[i]["temperature"], 0.7);
    EXPECT_EQ(rows[i]["max_tokens"], 2000);
    EXPECT_EQ(rows[i]["is_active"], false);
  }
  EXPECT_EQ(rows[0]["model"], "claude-3-sonnet-20240229");
}

TEST_F(AIConfigTest, SavedKeyIsStoredEncryptedListedPlainAndTheRowIsTheOnlyActiveOne) {
  // Saving returns null, and the saved active row becomes the only active one.
  EXPECT_TRUE(
      ok("update_ai_config", {{"config", config("google", {{"api_key", "g-key"}})}}).is_null());
  EXPECT_EQ(active(), std::vector<std::string>{"google"});
  // The config carries openai's row id but the platform "anthropic". The key then lists under
  // openai and openai becomes active, so the row is chosen by id.
  ok("update_ai_config", {{"config", config("openai", {{"api_key", "sk-秘密"},
                                                       {"base_url", "http://127.0.0.1:9"},
                                                       {"platform", "anthropic"}})}});
  EXPECT_EQ(active(), std::vector<std::string>{"openai"});
  const OJson row = listed("openai");
  EXPECT_EQ(row["api_key"], "sk-秘密");
  EXPECT_EQ(row["base_url"], "http://127.0.0.1:9");
  EXPECT_EQ(row["model"], "m");
  EXPECT_EQ(row["temperature"], 1.0);
  EXPECT_EQ(row["max_tokens"], 100);
  EXPECT_EQ(listed("google")["api_key"], "g-key");

  // The stored key does not contain the "sk-" prefix, and it decrypts with the key file in the
  // data directory back to the saved text.
  const std::string stored = *text("SELECT api_key FROM ai_config WHERE platform = 'openai'");
  EXPECT_EQ(stored.find("sk-"), std::string::npos);
  auto key = quillspire_lib::encryption::get_or_create_key(app_.data_dir() / "encryption.key");
  EXPECT_EQ(*quillspire_lib::encryption::decrypt_content(stored, *key), "sk-秘密");
  EXPECT_EQ(count("SELECT COUNT(*) FROM ai_config WHERE platform = 'openai' AND "
                  "updated_at >= created_at"),
            1);
}

TEST_F(AIConfigTest, KeyAbsentEmptyOrStoredPlain) {
  // A null key is stored as SQL NULL, and saving with is_active false leaves no row active.
  ok("update_ai_config", {{"config", config("openai", {{"api_key", "k"}})}});
  ok("update_ai_config",
     {{"config", config("openai", {{"api_key", nullptr}, {"is_active", false}})}});
  EXPECT_EQ(text("SELECT api_key FROM ai_config WHERE platform = 'openai'"), std::nullopt);
  EXPECT_EQ(active(), std::vector<std::string>{});
  // An empty key is stored as "" and lists as "", as does an empty base URL.
  ok("update_ai_config", {{"config", config("openai", {{"api_key", ""}, {"base_url", ""}})}});
  EXPECT_EQ(text("SELECT api_key FROM ai_config WHERE platform = 'openai'"), "");
  EXPECT_EQ(listed("openai")["api_key"], "");
  EXPECT_EQ(listed("openai")["base_url"], "");
  // A key that was never encrypted lists unchanged.
  exec("UPDATE ai_config SET api_key = 'plain-key' WHERE platform = 'google'");
  EXPECT_EQ(listed("google")["api_key"], "plain-key");
}

TEST_F(AIConfigTest, ActiveSaveOfAMissingIdDeactivatesEveryRow) {
  ok("update_ai_config", {{"config", config("google", Json::object())}});
  Json missing = config("google", Json::object());
  // No row has id 999, yet the active save still deactivates every other row, so none stays
  // active.
  missing["id"] = 999;
  ok("update_ai_config", {{"config", missing}});
  EXPECT_EQ(active(), std::vector<std::string>{});
  // A config missing its fields fails with an error that begins "invalid args `config`".
  EXPECT_EQ(error("update_ai_config", {{"config", {{"id", 1}}}}).rfind("invalid args `config`", 0),
            0u);
}

// The row and the deactivation of the others are one change: when the second cannot be
// written, the first is not either, and the row that was active stays the only one.
TEST_F(AIConfigTest, ASaveThatCannotDeactivateTheOthersWritesNothing) {
  ok("update_ai_config", {{"config", config("google", {{"api_key", "g-key"}})}});
  // The trigger aborts any update that sets is_active to 0, so the deactivation step of the save
  // fails with "refused".
  exec(
      "CREATE TRIGGER refuse_deactivation BEFORE UPDATE OF is_active ON ai_config "
      "WHEN NEW.is_active = 0 BEGIN SELECT RAISE(ABORT, 'refused'); END");
  EXPECT_EQ(error("update_ai_config",
                  {{"config", config("openai", {{"api_key", "o-key"}, {"model", "o"}})}}),
            "refused");
  exec("DROP TRIGGER refuse_deactivation");
  // openai keeps its built-in null key and model, so the row write was undone together with the
  // failed deactivation.
  EXPECT_EQ(active(), std::vector<std::string>{"google"});
  EXPECT_EQ(listed("openai")["api_key"], nullptr);
  EXPECT_EQ(listed("openai")["model"], "gpt-3.5-turbo");
}

// A library an older version left with two active rows lists as active only the row the AI
// commands use, the one saved last; the next save as active leaves one.
TEST_F(AIConfigTest, OfTwoActiveRowsOnlyTheOneInUseIsListedActive) {
  // Two rows are made active with different updated_at values; only the later one, openai, lists
  // as active.
  exec(
      "UPDATE ai_config SET is_active = 1, updated_at = CASE platform WHEN 'openai' THEN "
      "'2024-05-02 10:00:00' ELSE '2024-05-01 10:00:00' END WHERE platform IN ('anthropic', "
      "'openai')");
  EXPECT_EQ(active(), std::vector<std::string>{"openai"});
  // The next active save leaves exactly one active row in the table.
  ok("update_ai_config", {{"config", config("google", Json::object())}});
  EXPECT_EQ(count("SELECT COUNT(*) FROM ai_config WHERE is_active = 1"), 1);
  EXPECT_EQ(active(), std::vector<std::string>{"google"});
}

}  // namespace
}  // namespace quillspire_test
