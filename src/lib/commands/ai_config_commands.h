// The AI provider configurations: listing them and saving one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/app_handle.h"
#include "base/records.h"
#include "base/result.h"

namespace quillspire_lib::commands {

Result<std::vector<AIConfig>> get_ai_configs(AppHandle& app);
Result<void> update_ai_config(AppHandle& app, AIConfig config);

}  // namespace quillspire_lib::commands
