// Case-blind file-name patterns.
#include "shell/common/file_patterns.h"

#include <cctype>

namespace quillspire_lib {

std::string case_blind_pattern(const std::string& extension) {
  std::string pattern = "*.";
  for (char c : extension) {
    const auto u = static_cast<unsigned char>(c);
    // Non-letters pass through unchanged: "mp3" gives "*.[mM][pP]3".
    if (!std::isalpha(u)) {
      pattern += c;
      continue;
    }
    pattern += '[';
    pattern += static_cast<char>(std::tolower(u));
    pattern += static_cast<char>(std::toupper(u));
    pattern += ']';
  }
  return pattern;
}

}  // namespace quillspire_lib
