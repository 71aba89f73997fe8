// The compact JSON string writer.
#include "base/json_string.h"

#include <cassert>
#include <cstdint>
#include <cstring>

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

}  // namespace quillspire_lib
