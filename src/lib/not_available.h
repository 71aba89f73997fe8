// The answer of a command whose service is not built yet.
#pragma once

#include <string>
#include <string_view>

#include "lib/result.h"

namespace quillspire_lib {

inline Error not_available(std::string_view command) {
  return err("command " + std::string(command) + " is not available yet");
}

}  // namespace quillspire_lib
