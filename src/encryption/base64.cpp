// Base64 encoding and the strict canonical decoder.
#include "encryption/base64.h"

#include <array>
#include <cstring>

namespace quillspire_lib::encryption {

namespace {

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int8_t kNotInAlphabet = -1;

constexpr std::array<int8_t, 256> make_reverse_table() {
  std::array<int8_t, 256> table{};
  for (auto& entry : table) entry = kNotInAlphabet;
  for (std::size_t i = 0; i < kAlphabet.size(); ++i) {
    table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int8_t>(i);
  }
  return table;
}
constexpr std::array<int8_t, 256> kReverse = make_reverse_table();

std::string byte_at(std::string_view text, std::size_t offset) {
  static constexpr char kHex[] = "0123456789abcdef";
  const auto byte = static_cast<unsigned char>(text[offset]);
  std::string shown = "0x";
  shown += kHex[byte >> 4];
  shown += kHex[byte & 0xF];
  return shown + " at offset " + std::to_string(offset);
}

}  // namespace

std::string base64_encode(std::span<const uint8_t> bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const uint32_t group =
        (uint32_t{bytes[i]} << 16) | (uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
    out += kAlphabet[(group >> 18) & 0x3F];
    out += kAlphabet[(group >> 12) & 0x3F];
    out += kAlphabet[(group >> 6) & 0x3F];
    out += kAlphabet[group & 0x3F];
  }
  const std::size_t rest = bytes.size() - i;
  if (rest == 0) return out;
  uint32_t group = uint32_t{bytes[i]} << 16;
  if (rest == 2) group |= uint32_t{bytes[i + 1]} << 8;
  out += kAlphabet[(group >> 18) & 0x3F];
  out += kAlphabet[(group >> 12) & 0x3F];
  out += rest == 2 ? kAlphabet[(group >> 6) & 0x3F] : '=';
  out += '=';
  return out;
}

namespace {

// One table per place in a group: the character's six bits already at their place in the
// group's 24, or kOutside (above them) for a character outside the alphabet, so that a group is
// four lookups joined by OR and one test finds any bad character in a whole run of groups.
constexpr uint32_t kOutside = 1u << 31;
using PlaceTable = std::array<uint32_t, 256>;
constexpr PlaceTable make_place_table(int shift) {
  PlaceTable table{};
  for (std::size_t c = 0; c < table.size(); ++c) {
    const int8_t value = kReverse[c];
    table[c] = value == kNotInAlphabet ? kOutside : static_cast<uint32_t>(value) << shift;
  }
  return table;
}
constexpr PlaceTable kPlace0 = make_place_table(18), kPlace1 = make_place_table(12),
                     kPlace2 = make_place_table(6), kPlace3 = make_place_table(0);

// The groups before the last, four characters to three bytes into `out`; false when a
// character outside the alphabet (padding included) was met, left to the checking decoder to
// name. Each group is written as four bytes, the fourth overwritten by the next group: the
// last group, decoded after these, always has a byte to write.
bool decode_full_groups(std::string_view text, uint8_t* out) {
  const auto* in = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t groups = text.size() / 4 - 1;
  uint32_t seen = 0;
  for (std::size_t g = 0; g < groups; ++g, in += 4, out += 3) {
    const uint32_t group = kPlace0[in[0]] | kPlace1[in[1]] | kPlace2[in[2]] | kPlace3[in[3]];
    seen |= group;
    const uint32_t bytes = __builtin_bswap32(group << 8);
    std::memcpy(out, &bytes, sizeof bytes);
  }
  return (seen & kOutside) == 0;
}

}  // namespace

Result<std::vector<uint8_t>> base64_decode(std::string_view text) {
  std::vector<uint8_t> out;
  QS_TRY_VOID(base64_decode_into(text, out));
  return out;
}

Result<void> base64_decode_into(std::string_view text, std::vector<uint8_t>& out) {
  if (text.size() % 4 != 0) {
    return err("invalid length " + std::to_string(text.size()) + ", not a multiple of 4");
  }
  // The common case at once: every group but the last plain, the last one checked below. One
  // buffer of the whole size, cut to the padding's at the end.
  out.resize(text.size() / 4 * 3);
  std::size_t checked_from = 0;
  if (text.size() >= 8 && decode_full_groups(text, out.data())) checked_from = text.size() - 4;
  std::size_t written = checked_from / 4 * 3;
  for (std::size_t start = checked_from; start < text.size(); start += 4) {
    const bool last_group = start + 4 == text.size();
    // Padding may only close the last group, as "xx==" or "xxx=".
    std::size_t padding = 0;
    if (last_group && text[start + 3] == '=') padding = text[start + 2] == '=' ? 2 : 1;
    std::array<uint32_t, 4> sextets{};
    for (std::size_t k = 0; k < 4 - padding; ++k) {
      const std::size_t offset = start + k;
      const int8_t value = kReverse[static_cast<unsigned char>(text[offset])];
      if (value == kNotInAlphabet) {
        if (text[offset] == '=') return err("invalid padding " + byte_at(text, offset));
        return err("invalid character " + byte_at(text, offset));
      }
      sextets[k] = static_cast<uint32_t>(value);
    }
    const uint32_t group = (sextets[0] << 18) | (sextets[1] << 12) | (sextets[2] << 6) | sextets[3];
    const std::size_t spare_mask = padding == 2 ? 0xFFFF : padding == 1 ? 0xFF : 0;
    if ((group & spare_mask) != 0) {
      return err("non-zero spare bits in the last character " + byte_at(text, start + 3 - padding));
    }
    out[written++] = static_cast<uint8_t>(group >> 16);
    if (padding < 2) out[written++] = static_cast<uint8_t>(group >> 8);
    if (padding < 1) out[written++] = static_cast<uint8_t>(group);
  }
  out.resize(written);
  return {};
}

}  // namespace quillspire_lib::encryption
