// UTF-8 helpers of the EPUB reader and parser: strict validation (a spine item counts as text
// only when it is valid UTF-8), lossy conversion for package paths, and trimming of Unicode
// white space for titles taken from chapter markup.
#pragma once

#include <string>
#include <string_view>

namespace quillspire_lib::parser {

// Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool is_valid_utf8(std::string_view bytes);

// The bytes with every ill-formed sequence replaced by U+FFFD.
std::string to_utf8_lossy(std::string_view bytes);

// The text without Unicode white space (White_Space property) at either end.
std::string_view trim_unicode_whitespace(std::string_view text);

// Whether a space-separated list (an attribute such as properties="nav svg") holds `token`.
bool has_space_separated_token(std::string_view list, std::string_view token);

}  // namespace quillspire_lib::parser
