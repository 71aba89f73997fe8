// Scalar decoders and the texts of decoding failures.
#include "base/json_decode.h"

#include <limits>

namespace quillspire_lib::json_decode {

namespace {

std::string float_text(double value) {
  // The shortest form that reads back, with ".0" kept for integral values.
  return Json(value).dump();
}

}  // namespace

// Names the type and shows scalar values. A string shows quoted and escaped, with invalid UTF-8
// replaced. Arrays, objects and binary show no contents.
std::string describe(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return std::string("boolean `") + (value.get<bool>() ? "true" : "false") + "`";
    case Json::value_t::number_integer:
      return "integer `" + std::to_string(value.get<int64_t>()) + "`";
    case Json::value_t::number_unsigned:
      return "integer `" + std::to_string(value.get<uint64_t>()) + "`";
    case Json::value_t::number_float:
      return "floating point `" + float_text(value.get<double>()) + "`";
    case Json::value_t::string:
      return "string " + value.dump(-1, ' ', false, Json::error_handler_t::replace);
    case Json::value_t::array:
      return "sequence";
    case Json::value_t::object:
      return "map";
    case Json::value_t::binary:
      return "byte array";
    case Json::value_t::discarded:
      break;
  }
  return "unknown value";
}

// For example, a value of "x" expected as i32 gives: invalid type: string "x", expected i32.
std::string type_message(const Json& value, std::string_view expected) {
  return "invalid type: " + describe(value) + ", expected " + std::string(expected);
}

std::string value_message(const Json& value, std::string_view expected) {
  return "invalid value: " + describe(value) + ", expected " + std::string(expected);
}

std::string length_message(std::size_t length, std::string_view expected) {
  return "invalid length " + std::to_string(length) + ", expected " + std::string(expected);
}

std::string missing_field_message(std::string_view key) {
  return "missing field `" + std::string(key) + "`";
}

// nlohmann stores a non-negative parsed integer as unsigned and a negative one as integer, so both
// branches are checked. 3000000000 gives "invalid value: integer `3000000000`, expected i32". A
// float such as 1.0 is a type error, not a conversion.
Result<int32_t> Decoder<int32_t>::decode(const Json& value) {
  constexpr std::string_view expected = "i32";
  if (value.is_number_unsigned()) {
    const auto v = value.get<uint64_t>();
    if (v > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
      return err(value_message(value, expected));
    }
    return static_cast<int32_t>(v);
  }
  if (value.is_number_integer()) {
    const auto v = value.get<int64_t>();
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
      return err(value_message(value, expected));
    }
    return static_cast<int32_t>(v);
  }
  return err(type_message(value, expected));
}

// A negative integer is a value error: -1 gives "invalid value: integer `-1`, expected u64".
Result<uint64_t> Decoder<uint64_t>::decode(const Json& value) {
  constexpr std::string_view expected = "u64";
  if (value.is_number_unsigned()) return value.get<uint64_t>();
  if (value.is_number_integer()) {
    const auto v = value.get<int64_t>();
    if (v < 0) return err(value_message(value, expected));
    return static_cast<uint64_t>(v);
  }
  return err(type_message(value, expected));
}

// Integers of either sign are accepted and converted to double.
Result<double> Decoder<double>::decode(const Json& value) {
  if (value.is_number_float()) return value.get<double>();
  if (value.is_number_unsigned()) return static_cast<double>(value.get<uint64_t>());
  if (value.is_number_integer()) return static_cast<double>(value.get<int64_t>());
  return err(type_message(value, "f64"));
}

// Nothing is converted: the string "true" gives "invalid type: string "true", expected a boolean".
Result<bool> Decoder<bool>::decode(const Json& value) {
  if (value.is_boolean()) return value.get<bool>();
  return err(type_message(value, "a boolean"));
}

// A number is not turned into text: 5 gives "invalid type: integer `5`, expected a string".
Result<std::string> Decoder<std::string>::decode(const Json& value) {
  if (value.is_string()) return value.get<std::string>();
  return err(type_message(value, "a string"));
}

}  // namespace quillspire_lib::json_decode
