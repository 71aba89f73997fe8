// The prompt of a note for one action: summarise, questions, expand, suggestions, or a
// general analysis for any other action text.
#pragma once

#include <optional>
#include <string>

namespace quillspire_lib {

std::string build_prompt(const std::string& action, const std::string& title,
                         const std::string& content,
                         const std::optional<std::string>& highlighted_text);

}  // namespace quillspire_lib
