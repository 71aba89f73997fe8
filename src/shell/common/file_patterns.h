// File-name patterns of the open-file dialog, whose matching is case-sensitive.
#pragma once

#include <string>

namespace quillspire_lib {

// The pattern that matches files ending in ".EXTENSION" whatever the case of its letters:
// "epub" gives "*.[eE][pP][uU][bB]".
std::string case_blind_pattern(const std::string& extension);

}  // namespace quillspire_lib
