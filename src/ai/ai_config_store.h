// Reading ai_config rows into AIConfig (the stored API key decrypted under the note key; one
// that does not open under it reads as no key) and the one active configuration that every
// AI request uses.
#pragma once

#include <cstdint>
#include <optional>

#include "base/records.h"
#include "base/result.h"
#include "db/connection.h"
#include "encryption/encryption.h"

namespace quillspire_lib {

// Columns id, platform, api_key, base_url, model, temperature, max_tokens, is_active.
Result<AIConfig> read_ai_config_row(const db::Statement& row, const encryption::Key& key);

// The active row; of several, the one saved last (the smaller id among rows saved in the same
// second). "未找到激活的 AI 配置" or "API key 未配置".
Result<AIConfig> get_active_ai_config(db::Connection& connection, const encryption::Key& key);

// The id of the row get_active_ai_config reads, or no value when no row is active.
Result<std::optional<int32_t>> active_ai_config_id(db::Connection& connection);

}  // namespace quillspire_lib
