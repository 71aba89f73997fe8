// JSON types of the core. Answers and events are written with ordered_json so that records
// keep their field order; received payloads are read as plain json, whose objects iterate
// their keys in ascending byte order.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace quillspire_lib {

using Json = nlohmann::json;
using OJson = nlohmann::ordered_json;

// Compact text of a JSON value; invalid UTF-8 in a string becomes U+FFFD instead of throwing.
inline std::string to_text(const OJson& value) {
  return value.dump(-1, ' ', false, OJson::error_handler_t::replace);
}
inline std::string to_text(const Json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace quillspire_lib
