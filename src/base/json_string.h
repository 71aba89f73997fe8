// A string, or a whole value, written as the JSON library writes it in compact form, into a
// buffer the caller keeps: for answers and stored texts large enough that the library's
// byte-by-byte writing shows.
#pragma once

#include <string>
#include <string_view>

#include "base/json.h"

namespace quillspire_lib {

// Appends `text` quoted, with the quotation mark, the backslash and the control characters
// escaped (the short forms where there is one, else \u00xx) and every other byte as it is. Only
// for well-formed UTF-8: the library replaces or refuses other bytes, so callers check first.
void append_json_string(std::string& out, std::string_view text);

// append_json_string for any bytes: a text that is not well-formed UTF-8 is written as the
// library writes it (its malformed bytes replaced).
void append_json_text(std::string& out, std::string_view text);

// A value that carries its own compact JSON text (an answer written without a document, see
// note_json.h): append_json_value copies the text as it is. Only append_json_value writes it;
// the library's own writer would show it as bytes, so read_written_json gives it back as a
// document where one is needed.
OJson written_json(std::string_view text);
bool is_written_json(const OJson& value);
OJson read_written_json(const OJson& value);

// Appends the value's compact text, the same bytes as to_text: its well-formed strings (a
// chapter's 1 MiB of markup) copied in runs by append_json_string; a string that is not
// well-formed UTF-8 (its replacement characters) and the scalars written by the library.
void append_json_value(std::string& out, const OJson& value);

}  // namespace quillspire_lib
