// AI configuration commands: the listing with each API key in plain text, and saving one row
// with its key encrypted under the note key, which makes it the only active row when saved
// as active.
#include "lib/commands/ai_config_commands.h"

#include "ai/ai_config_store.h"
#include "db/paths.h"
#include "notes/note_key.h"

namespace quillspire_lib::commands {

Result<std::vector<AIConfig>> get_ai_configs(AppHandle& app) {
  QS_TRY(connection, open_library(app));
  QS_TRY(key, get_encryption_key(app, connection));
  return db::query_list(connection,
                        "SELECT id, platform, api_key, base_url, model, temperature, max_tokens, "
                        "is_active \n         FROM ai_config ORDER BY platform",
                        {}, [&](const db::Statement& row) { return read_ai_config_row(row, key); });
}

Result<void> update_ai_config(AppHandle& app, AIConfig config) {
  const std::string prefix = "更新 AI 配置失败: ";
  QS_TRY(connection, open_library(app));
  db::Value stored_key = db::Value::null();
  if (config.api_key && config.api_key->empty()) stored_key = db::Value::of(std::string());
  if (config.api_key && !config.api_key->empty()) {
    QS_TRY(key, get_encryption_key(app, connection));
    auto sealed = encryption::encrypt_content(*config.api_key, key);
    if (!sealed.ok()) return err(prefix + sealed.error().display());
    stored_key = db::Value::of(std::move(sealed).value());
  }
  auto saved =
      db::execute_with(connection,
                       "UPDATE ai_config SET api_key = ?1, base_url = ?2, model = ?3, \n"
                       "         temperature = ?4, max_tokens = ?5, is_active = ?6, updated_at = "
                       "CURRENT_TIMESTAMP\n         WHERE id = ?7",
                       {stored_key, db::Value::of(config.base_url), db::Value::of(config.model),
                        db::Value::of(config.temperature), db::Value::of(config.max_tokens),
                        db::Value::of(config.is_active), db::Value::of(config.id)});
  if (!saved) return err(prefix + saved.error());
  if (config.is_active) {
    QS_TRY_VOID(db::execute_with(connection, "UPDATE ai_config SET is_active = 0 WHERE id != ?1",
                                 {db::Value::of(config.id)}));
  }
  return {};
}

}  // namespace quillspire_lib::commands
