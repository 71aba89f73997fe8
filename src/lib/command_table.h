// The table of the 40 commands: name, mode and the bound function with its argument keys.
#pragma once

#include <string_view>
#include <vector>

#include "lib/command_binding.h"

namespace quillspire_lib {

enum class CommandMode { Sync, Task };

struct CommandSpec {
  std::string_view name;
  CommandMode mode;
  CommandFn run;
};

// In the order of the command list.
const std::vector<CommandSpec>& command_table();

// The command whose name equals `name` exactly, or null.
const CommandSpec* find_command(std::string_view name);

}  // namespace quillspire_lib
