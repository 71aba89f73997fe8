// The compact JSON string writer.
#include "base/json_string.h"

#include <cassert>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "base/utf8.h"

namespace quillspire_lib {

namespace {

constexpr uint64_t kOnes = 0x0101010101010101ULL;
constexpr uint64_t kHighBits = 0x8080808080808080ULL;

// Whether any of the eight bytes is a control character, a quotation mark or a backslash.
// Bytes of 0x80 and above never are, so the tests hold for them too.
bool needs_escape(uint64_t word) {
  const auto has_zero = [](uint64_t v) { return (v - kOnes) & ~v & kHighBits; };
  const uint64_t below_space = (word - kOnes * 0x20) & ~word & kHighBits;
  return (below_space | has_zero(word ^ (kOnes * '"')) | has_zero(word ^ (kOnes * '\\'))) != 0;
}

}  // namespace

void append_json_string(std::string& out, std::string_view text) {
  assert(is_valid_utf8(text) && "the library's own writer replaces malformed UTF-8");
  static constexpr char kHex[] = "0123456789abcdef";
  out.reserve(out.size() + text.size() + 2);
  out.push_back('"');
  // The runs that need no escape are copied whole.
  std::size_t plain = 0;
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n; ++i) {
    uint64_t word;
    while (n - i >= 8 && (std::memcpy(&word, text.data() + i, 8), !needs_escape(word))) i += 8;
    if (i == n) break;
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(text.data() + plain, i - plain);
    plain = i + 1;
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default: {
        const char escape[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
        out.append(escape, sizeof escape);
      }
    }
  }
  out.append(text.data() + plain, text.size() - plain);
  out.push_back('"');
}

namespace {

template <class Integer>
void append_decimal(std::string& out, Integer number) {
  char digits[24];
  const auto written = std::to_chars(std::begin(digits), std::end(digits), number);
  out.append(digits, written.ptr);
}

// The binary subtype that marks a written JSON text.
constexpr std::uint64_t kWrittenJsonSubtype = 0x4a;

}  // namespace

void append_json_text(std::string& out, std::string_view text) {
  if (is_valid_utf8(text)) {
    append_json_string(out, text);
  } else {
    out += to_text(OJson(std::string(text)));
  }
}

OJson written_json(std::string_view text) {
  // Copied as bytes, in one move of memory: from the text's own iterators the copy went a
  // character at a time (the two element types differ), 20 M instructions of a list of 10,000
  // notes.
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  return OJson::binary(OJson::binary_t::container_type(bytes, bytes + text.size()),
                       kWrittenJsonSubtype);
}

bool is_written_json(const OJson& value) {
  if (!value.is_binary()) return false;
  const auto& bytes = value.get_binary();
  return bytes.has_subtype() && bytes.subtype() == kWrittenJsonSubtype;
}

OJson read_written_json(const OJson& value) {
  if (!is_written_json(value)) return value;
  const auto& bytes = value.get_binary();
  return OJson::parse(bytes.begin(), bytes.end());
}

void append_json_value(std::string& out, const OJson& value) {
  switch (value.type()) {
    case OJson::value_t::object: {
      out += '{';
      bool first = true;
      for (const auto& [key, item] : value.items()) {
        if (!first) out += ',';
        first = false;
        append_json_text(out, key);
        out += ':';
        append_json_value(out, item);
      }
      out += '}';
      return;
    }
    case OJson::value_t::array: {
      out += '[';
      bool first = true;
      for (const auto& item : value) {
        if (!first) out += ',';
        first = false;
        append_json_value(out, item);
      }
      out += ']';
      return;
    }
    case OJson::value_t::string:
      append_json_text(out, value.get_ref<const std::string&>());
      return;
    // The library's own forms of these, without a writer of its own for each (a list of
    // notes holds thousands of ids and nulls).
    case OJson::value_t::null:
      out += "null";
      return;
    case OJson::value_t::boolean:
      out += value.get<bool>() ? "true" : "false";
      return;
    case OJson::value_t::number_integer:
      append_decimal(out, value.get<int64_t>());
      return;
    case OJson::value_t::number_unsigned:
      append_decimal(out, value.get<uint64_t>());
      return;
    case OJson::value_t::binary:
      if (is_written_json(value)) {
        const auto& bytes = value.get_binary();
        out.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return;
      }
      out += to_text(value);
      return;
    default:  // floating point: the library's shortest form, ".0" and null for no number
      out += to_text(value);
  }
}

}  // namespace quillspire_lib
