// AI configuration commands: the listing with each API key in plain text, and saving one row
// with its key encrypted under the note key, which makes it the only active row when saved
// as active. A library holding more than one active row (left by an older version) lists as
// active only the row the AI commands use.
#include "lib/commands/ai_config_commands.h"

#include "ai/ai_config_store.h"
#include "db/paths.h"
#include "notes/note_key.h"

namespace quillspire_lib::commands {

Result<std::vector<AIConfig>> get_ai_configs(AppHandle& app) {
  QS_TRY(connection, open_library(app));
  QS_TRY(key, get_encryption_key(app, connection));
  QS_TRY(configs, db::query_list(
                      connection,
                      "SELECT id, platform, api_key, base_url, model, temperature, max_tokens, "
                      "is_active \n         FROM ai_config ORDER BY platform",
                      {}, [&](const db::Statement& row) { return read_ai_config_row(row, key); }));
  QS_TRY(in_use, active_ai_config_id(connection));
  for (AIConfig& config : configs) config.is_active = config.is_active && config.id == in_use;
  return configs;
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
  // The row and the others' deactivation together, or neither: the library never holds two
  // active rows, whatever stops the program in between.
  auto transaction = db::Transaction::begin(connection);
  if (!transaction) return err(prefix + transaction.error());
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
  if (auto committed = transaction->commit(); !committed) return err(prefix + committed.error());
  return {};
}

}  // namespace quillspire_lib::commands
