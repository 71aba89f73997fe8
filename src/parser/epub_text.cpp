// UTF-8 validation, lossy repair and Unicode white-space trimming for the EPUB code.
#include "parser/epub_text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

namespace quillspire_lib::parser {

namespace {

// One decoded code point and the number of bytes it took.
struct Decoded {
  char32_t code_point;
  std::size_t length;
};

// Decodes one well-formed sequence at `pos`; nothing when the bytes there are ill-formed.
std::optional<Decoded> decode_at(std::string_view s, std::size_t pos) {
  const auto byte = [&](std::size_t i) { return static_cast<uint8_t>(s[i]); };
  const uint8_t lead = byte(pos);
  if (lead < 0x80) return Decoded{lead, 1};
  std::size_t length = 0;
  char32_t cp = 0;
  char32_t minimum = 0;
  // The lead byte's top bits give the length and its payload: 110xxxxx two bytes, 1110xxxx three,
  // 11110xxx four; a continuation byte or a byte from F8 up is ill-formed as a lead.
  if ((lead & 0xE0) == 0xC0) {
    length = 2, cp = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, cp = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, cp = lead & 0x07, minimum = 0x10000;
  } else {
    return std::nullopt;
  }
  // A sequence cut short by the end of the input is ill-formed rather than read past.
  if (pos + length > s.size()) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    const uint8_t next = byte(pos + i);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    cp = (cp << 6) | (next & 0x3F);
  }
  // `minimum` rejects overlong forms: C0 80 decodes to 0, below 0x80. F4 90 80 80 gives 0x110000,
  // above the range, and ED A0 80 gives the surrogate 0xD800.
  if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
  return Decoded{cp, length};
}

// Inclusive ranges; the first covers tab, line feed, vertical tab, form feed and carriage return.
constexpr std::array<std::pair<char32_t, char32_t>, 10> kWhiteSpace = {{
    {0x0009, 0x000D},
    {0x0020, 0x0020},
    {0x0085, 0x0085},
    {0x00A0, 0x00A0},
    {0x1680, 0x1680},
    {0x2000, 0x200A},
    {0x2028, 0x2029},
    {0x202F, 0x202F},
    {0x205F, 0x205F},
    {0x3000, 0x3000},
}};

bool is_white_space(char32_t cp) {
  return std::any_of(kWhiteSpace.begin(), kWhiteSpace.end(),
                     [cp](const auto& range) { return cp >= range.first && cp <= range.second; });
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
  for (std::size_t pos = 0; pos < bytes.size();) {
    const auto decoded = decode_at(bytes, pos);
    if (!decoded) return false;
    pos += decoded->length;
  }
  return true;
}

// Each ill-formed byte is replaced on its own: E4 B8 41 gives two U+FFFD and then 'A', since
// decode_at fails both at E4 and at B8.
std::string to_utf8_lossy(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t pos = 0; pos < bytes.size();) {
    if (const auto decoded = decode_at(bytes, pos)) {
      out.append(bytes.substr(pos, decoded->length));
      pos += decoded->length;
    } else {
      out.append("\xEF\xBF\xBD");
      ++pos;
    }
  }
  return out;
}

std::string_view trim_unicode_whitespace(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    const auto decoded = decode_at(text, begin);
    // An ill-formed sequence also stops the trim, so it and everything after it stay.
    if (!decoded || !is_white_space(decoded->code_point)) break;
    begin += decoded->length;
  }
  std::size_t end = text.size();
  while (end > begin) {
    // Step back to the start of the last sequence.
    std::size_t start = end - 1;
    while (start > begin && (static_cast<uint8_t>(text[start]) & 0xC0) == 0x80) --start;
    const auto decoded = decode_at(text, start);
    // The sequence must end exactly at `end`; stray continuation bytes there stop the trim.
    if (!decoded || start + decoded->length != end || !is_white_space(decoded->code_point)) break;
    end = start;
  }
  return text.substr(begin, end - begin);
}

// Splits at ASCII white space only and matches each token exactly, case included.
bool has_space_separated_token(std::string_view list, std::string_view token) {
  std::size_t start = 0;
  while (start < list.size()) {
    std::size_t end = list.find_first_of(" \t\n\r\f", start);
    if (end == std::string_view::npos) end = list.size();
    if (list.substr(start, end - start) == token) return true;
    start = end + 1;
  }
  return false;
}

}  // namespace quillspire_lib::parser
