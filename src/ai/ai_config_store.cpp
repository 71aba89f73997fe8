// ai_config rows as AIConfig values. The stored key is the note cipher's text under the note
// key; a stored value that does not decrypt was saved in plain text and is used as it is,
// unless it has the cipher's form.
#include "ai/ai_config_store.h"

#include "ai/provider_family.h"

namespace quillspire_lib {

namespace {

// Of several active rows (an older version could leave two), the one saved last: the user's
// latest choice. Rows saved in the same second go by the smaller id.
constexpr const char* kActiveOrder = " ORDER BY updated_at DESC, id LIMIT 1";

const std::string& active_config_query() {
  static const std::string sql =
      "SELECT id, platform, api_key, base_url, model, temperature, max_tokens, is_active \n"
      "         FROM ai_config WHERE is_active = 1" +
      std::string(kActiveOrder);
  return sql;
}

// A stored value that does not decrypt was saved in plain text and is used as it is; one of
// the cipher's form that does not open is no key anyone can use, and is not passed on.
std::optional<std::string> plain_key(std::optional<std::string> stored,
                                     const encryption::Key& key) {
  if (!stored || stored->empty()) return stored;
  auto plain = encryption::decrypt_content(*stored, key);
  if (plain.ok()) return std::move(plain).value();
  if (encryption::has_sealed_form(*stored)) return std::nullopt;
  return stored;
}

}  // namespace

Result<AIConfig> read_ai_config_row(const db::Statement& row, const encryption::Key& key) {
  AIConfig config;
  QS_TRY(id, row.get_i32(0));
  QS_TRY(platform, row.get_text(1));
  QS_TRY(api_key, row.get_opt_text(2));
  QS_TRY(base_url, row.get_opt_text(3));
  QS_TRY(model, row.get_text(4));
  QS_TRY(temperature, row.get_f64(5));
  QS_TRY(max_tokens, row.get_i32(6));
  QS_TRY(is_active, row.get_i32(7));
  config.id = id;
  config.platform = std::move(platform);
  config.api_key = plain_key(std::move(api_key), key);
  config.base_url = std::move(base_url);
  config.model = std::move(model);
  config.temperature = temperature;
  config.max_tokens = max_tokens;
  config.is_active = is_active == 1;
  return config;
}

Result<AIConfig> get_active_ai_config(db::Connection& connection, const encryption::Key& key) {
  auto config = db::query_row(connection, active_config_query(), {},
                              [&](db::Statement& row) { return read_ai_config_row(row, key); });
  // The database's own text is not shown: every failure here means "nothing usable".
  if (!config) return err("未找到激活的 AI 配置");
  if (!config->api_key || config->api_key->empty()) return err(kMissingKeyText);
  return config;
}

Result<std::optional<int32_t>> active_ai_config_id(db::Connection& connection) {
  auto id = db::query_row(
      connection, "SELECT id FROM ai_config WHERE is_active = 1" + std::string(kActiveOrder), {},
      [](db::Statement& row) { return row.get_i32(0); });
  if (db::is_no_rows(id)) return std::optional<int32_t>{};
  if (!id) return id.take_error();
  return std::optional<int32_t>(*id);
}

}  // namespace quillspire_lib
