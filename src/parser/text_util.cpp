// UTF-8 text helpers: the White_Space table is kept here rather than taken from the character
// database at run time, so trimming is the same whatever ICU version is installed.
#include "parser/text_util.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

namespace quillspire_lib::parser {
namespace {

// Ranges of the White_Space property, inclusive, in ascending order.
constexpr std::array<std::pair<char32_t, char32_t>, 10> kWhiteSpace{{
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

// The code point that ends bytes[begin, end) (end > begin), `start` set to where it starts;
// negative for bytes that end no well-formed sequence. Decoded forward from its lead byte by
// U8_NEXT, which ICU's header does inline: U8_PREV calls into the library for any character
// past ASCII, and so faults in its code for every book that trims Chinese lines.
UChar32 code_point_before(const uint8_t* bytes, int32_t begin, int32_t end, int32_t& start) {
  start = end - 1;
  if (U8_IS_SINGLE(bytes[start])) return bytes[start];
  while (start > begin && end - start < 4 && U8_IS_TRAIL(bytes[start])) --start;
  int32_t next = start;
  UChar32 c = 0;
  U8_NEXT(bytes, next, end, c);
  return next == end ? c : -1;
}

}  // namespace

bool is_unicode_white_space(char32_t code_point) {
  return std::any_of(kWhiteSpace.begin(), kWhiteSpace.end(), [&](const auto& range) {
    return code_point >= range.first && code_point <= range.second;
  });
}

std::string_view trim_white_space(std::string_view text) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const auto length = static_cast<int32_t>(std::min<std::size_t>(text.size(), INT32_MAX));
  int32_t begin = 0;
  while (begin < length) {
    int32_t next = begin;
    UChar32 c = 0;
    U8_NEXT(bytes, next, length, c);
    if (c < 0 || !is_unicode_white_space(static_cast<char32_t>(c))) break;
    begin = next;
  }
  int32_t end = length;
  while (end > begin) {
    int32_t previous = end;
    const UChar32 c = code_point_before(bytes, begin, end, previous);
    if (c < 0 || !is_unicode_white_space(static_cast<char32_t>(c))) break;
    end = previous;
  }
  return text.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin));
}

std::string to_lower_unicode(std::string_view text) {
  // ASCII lower-cases to ASCII by A to Z alone, in every locale but Turkish and Azeri, which
  // the root locale is not; such text (a book's extension) needs none of ICU's case data.
  if (std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; })) {
    std::string lowered(text);
    for (char& c : lowered) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lowered;
  }
  icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(icu::StringPiece(
      text.data(), static_cast<int32_t>(std::min<std::size_t>(text.size(), INT32_MAX))));
  unicode.toLower(icu::Locale::getRoot());
  std::string lowered;
  unicode.toUTF8String(lowered);
  return lowered;
}

std::size_t count_scalar_values(std::string_view text) {
  // Every byte but a continuation byte starts a scalar value.
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char byte) {
    return (static_cast<uint8_t>(byte) & 0xC0) != 0x80;
  }));
}

std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  for_each_line(text, [&](std::string_view line) { lines.push_back(line); });
  return lines;
}

}  // namespace quillspire_lib::parser
