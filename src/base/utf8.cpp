// UTF-8 well-formedness. Long texts are mostly runs of ASCII or of three-byte sequences (the
// Chinese books), so both are walked by loops of their own: eight ASCII bytes at a time, and
// three-byte sequences whose lead byte needs no narrower bound for its second byte, two of
// them to a word read where the byte order allows.
#include "base/utf8.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace quillspire_lib {

namespace {

constexpr uint64_t kHighBits = 0x8080808080808080ULL;

bool continuation(uint8_t byte) {
  return (byte & 0xC0) == 0x80;
}

// E1..EC and EE..EF: any continuation byte may follow.
bool plain_three_byte_lead(uint8_t lead) {
  return (lead & 0xF0) == 0xE0 && lead != 0xE0 && lead != 0xED;
}

// Two three-byte sequences in the low six bytes of a little-endian word: leads E0..EF and
// continuation bytes where they belong.
constexpr uint64_t kTwoThreeByteMask = 0x0000C0C0F0C0C0F0ULL;
constexpr uint64_t kTwoThreeByteBits = 0x00008080E08080E0ULL;

// How far the whole pairs of plain three-byte sequences from data[i] reach.
std::size_t skip_three_byte_pairs(const uint8_t* data, std::size_t i, std::size_t n) {
  if constexpr (std::endian::native == std::endian::little) {
    uint64_t word;
    while (n - i >= 8 &&
           (std::memcpy(&word, data + i, 8), (word & kTwoThreeByteMask) == kTwoThreeByteBits) &&
           plain_three_byte_lead(data[i]) && plain_three_byte_lead(data[i + 3])) {
      i += 6;
    }
  }
  return i;
}

// The length of the well-formed sequence at data[i], or 0.
std::size_t sequence_length(const uint8_t* data, std::size_t i, std::size_t n) {
  const uint8_t lead = data[i];
  std::size_t length = 0;
  uint8_t low = 0x80, high = 0xBF;  // bounds of the first continuation byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (n - i < length) return 0;
  if (data[i + 1] < low || data[i + 1] > high) return 0;
  for (std::size_t k = 2; k < length; ++k) {
    if (!continuation(data[i + k])) return 0;
  }
  return length;
}

}  // namespace

std::size_t first_invalid_utf8(std::string_view bytes) {
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  while (i < n) {
    uint64_t word;
    while (n - i >= 8 && (std::memcpy(&word, data + i, 8), (word & kHighBits) == 0)) i += 8;
    i = skip_three_byte_pairs(data, i, n);
    while (n - i >= 3 && plain_three_byte_lead(data[i]) && continuation(data[i + 1]) &&
           continuation(data[i + 2])) {
      i += 3;
    }
    if (i == n) break;
    if (data[i] < 0x80) {
      ++i;
      continue;
    }
    const std::size_t length = sequence_length(data, i, n);
    if (length == 0) return i;
    i += length;
  }
  return std::string_view::npos;
}

}  // namespace quillspire_lib
