// A string written as the JSON library writes it in compact form, without building a JSON value
// for it: for answers and stored texts large enough that the library's byte-by-byte writing shows.
#pragma once

#include <string>
#include <string_view>

namespace quillspire_lib {

// Appends `text` quoted, with the quotation mark, the backslash and the control characters
// escaped (the short forms where there is one, else \u00xx) and every other byte as it is. Only
// for well-formed UTF-8: the library replaces or refuses other bytes, so callers check first.
void append_json_string(std::string& out, std::string_view text);

}  // namespace quillspire_lib
