// White space folding for the note search: a block scan for the bytes that could begin folded
// white space, then the exact test at each such byte.
#include "notes/white_space_folding.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quillspire_lib {

namespace {

// The length in bytes of the white space character at `p` (UTF-8, NUL-terminated), or 0.
std::size_t space_at(const unsigned char* p) {
  const unsigned char c = p[0];
  if (c == ' ' || (c >= '\t' && c <= '\r')) return 1;
  if (c == 0xC2) return p[1] == 0x85 || p[1] == 0xA0 ? 2 : 0;
  if (c == 0xE1) return p[1] == 0x9A && p[2] == 0x80 ? 3 : 0;
  if (c == 0xE2) {
    if (p[1] == 0x80) {
      const unsigned char d = p[2];
      return (d >= 0x80 && d <= 0x8A) || d == 0xA8 || d == 0xA9 || d == 0xAF ? 3 : 0;
    }
    return p[1] == 0x81 && p[2] == 0x9F ? 3 : 0;
  }
  if (c == 0xE3) return p[1] == 0x80 && p[2] == 0x80 ? 3 : 0;
  return 0;
}

// A byte where folded white space may begin, or the text end: NUL, \t..\r, a space followed by
// a space, or the lead byte of a multi-byte space (0xC2, 0xE1-0xE3).
bool candidate(const unsigned char* p) {
  const unsigned char c = p[0];
  return c == 0 || (c >= '\t' && c <= '\r') || (c == ' ' && p[1] == ' ') || c == 0xC2 ||
         (c >= 0xE1 && c <= 0xE3);
}

// The first candidate at or after `i`, or `size`; p[size] is readable (the terminating NUL).
std::size_t next_candidate(const unsigned char* p, std::size_t i, std::size_t size) {
#if defined(__SSE2__)
  const __m128i nul = _mm_setzero_si128(), space = _mm_set1_epi8(' '),
                c2 = _mm_set1_epi8(static_cast<char>(0xC2));
  // Ranges by an unsigned minimum: x - low <= high - low.
  const __m128i tab = _mm_set1_epi8('\t'), controls = _mm_set1_epi8('\r' - '\t'),
                e1 = _mm_set1_epi8(static_cast<char>(0xE1)), leads = _mm_set1_epi8(2);
  // The block and the bytes after it, p[i + 16] included: read while i + 16 <= size.
  for (; i + 16 <= size; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 1));
    const __m128i in_controls = _mm_sub_epi8(v, tab), in_leads = _mm_sub_epi8(v, e1);
    __m128i hit = _mm_or_si128(_mm_cmpeq_epi8(v, nul), _mm_cmpeq_epi8(v, c2));
    hit = _mm_or_si128(hit, _mm_cmpeq_epi8(_mm_min_epu8(in_controls, controls), in_controls));
    hit = _mm_or_si128(hit, _mm_cmpeq_epi8(_mm_min_epu8(in_leads, leads), in_leads));
    hit = _mm_or_si128(hit, _mm_and_si128(_mm_cmpeq_epi8(v, space), _mm_cmpeq_epi8(next, space)));
    if (const int mask = _mm_movemask_epi8(hit))
      return i + static_cast<std::size_t>(__builtin_ctz(mask));
  }
#endif
  while (i < size && !candidate(p + i)) ++i;
  return i;
}

}  // namespace

bool needs_folding(const char* text, std::size_t size) {
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  for (std::size_t i = next_candidate(p, 0, size); i < size; i = next_candidate(p, i + 1, size)) {
    if (p[i] == 0) return false;
    if (space_at(p + i) != 0) return true;
  }
  return false;
}

void fold_into(std::string& out, const char* text) {
  out.clear();
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  while (*p != 0) {
    if (const std::size_t n = space_at(p)) {
      out += ' ';
      p += n;
      while (const std::size_t more = space_at(p)) p += more;
    } else {
      out += static_cast<char>(*p++);
    }
  }
}

}  // namespace quillspire_lib
