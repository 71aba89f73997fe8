// Line joining by the East Asian Width of the characters at the break, as the CSS rule for
// segment breaks has it, with ambiguous-width punctuation taking the width of its neighbour.
#include "parser/line_join.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>

namespace quillspire_lib::parser {

namespace {

enum class Width { Narrow, Wide, Ambiguous, Hangul };

Width width_of(char32_t c) {
  if (c < 0x80) return Width::Narrow;
  const auto code_point = static_cast<UChar32>(c);
  UErrorCode status = U_ZERO_ERROR;
  if (uscript_getScript(code_point, &status) == USCRIPT_HANGUL) return Width::Hangul;
  switch (u_getIntPropertyValue(code_point, UCHAR_EAST_ASIAN_WIDTH)) {
    case U_EA_FULLWIDTH:
    case U_EA_WIDE:
    case U_EA_HALFWIDTH:
      return Width::Wide;
    case U_EA_AMBIGUOUS:
      // Punctuation and symbols only: an accented Latin letter ("é") is of ambiguous width too.
      return (U_GET_GC_MASK(code_point) & (U_GC_P_MASK | U_GC_S_MASK)) != 0 ? Width::Ambiguous
                                                                            : Width::Narrow;
    default:
      return Width::Narrow;
  }
}

// The code point that ends or starts the text; -1 when it is empty or ill-formed there.
UChar32 last_code_point(std::string_view text) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  auto end = static_cast<int32_t>(std::min<std::size_t>(text.size(), INT32_MAX));
  if (end == 0) return -1;
  UChar32 c = 0;
  U8_PREV(bytes, 0, end, c);
  return c;
}

UChar32 first_code_point(std::string_view text) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const auto size = static_cast<int32_t>(std::min<std::size_t>(text.size(), INT32_MAX));
  if (size == 0) return -1;
  int32_t i = 0;
  UChar32 c = 0;
  U8_NEXT(bytes, i, size, c);
  return c;
}

}  // namespace

bool break_joins_without_space(char32_t before, char32_t after) {
  const Width a = width_of(before);
  const Width b = width_of(after);
  if (a == Width::Wide) return b == Width::Wide || b == Width::Ambiguous;
  return a == Width::Ambiguous && b == Width::Wide;
}

bool lines_join_without_space(std::string_view line, std::string_view next) {
  // Latin text never joins: a byte below 0x80 on either side settles it at once.
  if (line.empty() || next.empty() || static_cast<uint8_t>(line.back()) < 0x80 ||
      static_cast<uint8_t>(next.front()) < 0x80) {
    return false;
  }
  const UChar32 before = last_code_point(line);
  const UChar32 after = first_code_point(next);
  return before >= 0 && after >= 0 &&
         break_joins_without_space(static_cast<char32_t>(before), static_cast<char32_t>(after));
}

std::string join_line_feeds(std::string_view text) {
  std::string joined;
  joined.reserve(text.size());
  std::size_t copied = 0;
  for (std::size_t feed = text.find('\n'); feed != std::string_view::npos;
       feed = text.find('\n', feed + 1)) {
    joined.append(text, copied, feed - copied);
    if (!lines_join_without_space(text.substr(0, feed), text.substr(feed + 1))) {
      joined.push_back(' ');
    }
    copied = feed + 1;
  }
  joined.append(text, copied, std::string_view::npos);
  return joined;
}

}  // namespace quillspire_lib::parser
