// AI configuration commands.
#include "lib/commands/ai_config_commands.h"

#include "lib/not_available.h"

namespace quillspire_lib::commands {

Result<std::vector<AIConfig>> get_ai_configs(AppHandle&) {
  return not_available("get_ai_configs");
}
Result<void> update_ai_config(AppHandle&, AIConfig) {
  return not_available("update_ai_config");
}

}  // namespace quillspire_lib::commands
