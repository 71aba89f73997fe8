// Reading ai_config rows: the stored API key is decrypted under the note key, and a key that
// does not decrypt (stored in plain text) is used as it is, silently.
#include "ai/ai_config_store.h"

namespace quillspire_lib {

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
  if (api_key && !api_key->empty()) {
    auto plain = encryption::decrypt_content(*api_key, key);
    if (plain.ok()) api_key = std::move(*plain.value);
  }
  config.id = id;
  config.platform = std::move(platform);
  config.api_key = std::move(api_key);
  config.base_url = std::move(base_url);
  config.model = std::move(model);
  config.temperature = temperature;
  config.max_tokens = max_tokens;
  config.is_active = is_active == 1;
  return config;
}

}  // namespace quillspire_lib
