// Text decoding. UTF-8 and UTF-16 follow the WHATWG decoders by hand (a maximal malformed
// subpart becomes one U+FFFD); GBK runs ICU's gb18030 converter with a callback that writes
// U+FFFD, notes the replacement, and maps a lone 0x80 to the euro sign as browsers do; ASCII
// and the plain two-byte pairs, nearly all of a GBK book, are written from a table that
// converter made, without going through UTF-16.
#include "parser/text_decoding.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "base/utf8.h"
#include "parser/large_buffer.h"
#include "parser/pieces.h"

namespace quillspire_lib::parser {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

DecodedText decode_utf8(std::string_view bytes) {
  if (is_valid_utf8(bytes)) return {std::string(bytes), false};
  DecodedText decoded;
  decoded.text.reserve(bytes.size() + bytes.size() / 2);
  char32_t code_point = 0;
  int needed = 0, seen = 0;
  uint8_t lower = 0x80, upper = 0xBF;
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto byte = static_cast<uint8_t>(bytes[i]);
    if (needed == 0) {
      ++i;
      if (byte < 0x80) {
        decoded.text.push_back(static_cast<char>(byte));
      } else if (byte >= 0xC2 && byte <= 0xDF) {
        needed = 1;
        code_point = byte & 0x1F;
      } else if (byte >= 0xE0 && byte <= 0xEF) {
        if (byte == 0xE0) lower = 0xA0;
        if (byte == 0xED) upper = 0x9F;
        needed = 2;
        code_point = byte & 0x0F;
      } else if (byte >= 0xF0 && byte <= 0xF4) {
        if (byte == 0xF0) lower = 0x90;
        if (byte == 0xF4) upper = 0x8F;
        needed = 3;
        code_point = byte & 0x07;
      } else {
        append_utf8(decoded.text, kReplacement);
        decoded.replaced = true;
      }
      continue;
    }
    if (byte < lower || byte > upper) {
      // The byte is not consumed: it may start the next sequence.
      needed = seen = 0;
      lower = 0x80;
      upper = 0xBF;
      append_utf8(decoded.text, kReplacement);
      decoded.replaced = true;
      continue;
    }
    ++i;
    lower = 0x80;
    upper = 0xBF;
    code_point = (code_point << 6) | (byte & 0x3F);
    if (++seen == needed) {
      append_utf8(decoded.text, code_point);
      needed = seen = 0;
    }
  }
  if (needed != 0) {
    append_utf8(decoded.text, kReplacement);
    decoded.replaced = true;
  }
  return decoded;
}

DecodedText decode_utf16(std::string_view bytes, bool big_endian) {
  DecodedText decoded;
  decoded.text.reserve(bytes.size() + bytes.size() / 2);
  char32_t lead_surrogate = 0;
  std::size_t i = 0;
  for (; i + 1 < bytes.size(); i += 2) {
    const auto first = static_cast<uint8_t>(bytes[i]);
    const auto second = static_cast<uint8_t>(bytes[i + 1]);
    const char32_t unit = big_endian ? (first << 8 | second) : (second << 8 | first);
    if (lead_surrogate != 0) {
      const char32_t lead = lead_surrogate;
      lead_surrogate = 0;
      if (unit >= 0xDC00 && unit <= 0xDFFF) {
        append_utf8(decoded.text, 0x10000 + ((lead - 0xD800) << 10) + (unit - 0xDC00));
        continue;
      }
      // An unpaired lead surrogate; the unit after it is decoded on its own.
      append_utf8(decoded.text, kReplacement);
      decoded.replaced = true;
    }
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      lead_surrogate = unit;
    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
      append_utf8(decoded.text, kReplacement);
      decoded.replaced = true;
    } else {
      append_utf8(decoded.text, unit);
    }
  }
  // A dangling byte or lead surrogate at the end gives a single replacement.
  if (lead_surrogate != 0 || i < bytes.size()) {
    append_utf8(decoded.text, kReplacement);
    decoded.replaced = true;
  }
  return decoded;
}

struct ConverterClose {
  void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, ConverterClose>;

void replace_malformed(const void* context, UConverterToUnicodeArgs* args, const char* units,
                       int32_t length, UConverterCallbackReason reason, UErrorCode* error) {
  if (reason > UCNV_IRREGULAR) return;  // reset, close, clone: nothing to write
  *error = U_ZERO_ERROR;
  if (length == 1 && static_cast<uint8_t>(units[0]) == 0x80) {
    static const UChar kEuro = 0x20AC;
    ucnv_cbToUWriteUChars(args, &kEuro, 1, 0, error);
    return;
  }
  static const UChar kFffd = 0xFFFD;
  *static_cast<bool*>(const_cast<void*>(context)) = true;
  ucnv_cbToUWriteUChars(args, &kFffd, 1, 0, error);
}

// Runs the converter pair over `bytes` into [`output`, `end`) from its first state, as a whole.
// False when the room was too small.
bool convert_gbk(UConverter* target, UConverter* source, std::string_view bytes, char*& output,
                 char* end, bool& replaced) {
  std::array<UChar, 4096> pivot{};
  UChar* pivot_source = pivot.data();
  UChar* pivot_target = pivot.data();
  const char* input = bytes.data();
  UErrorCode status = U_ZERO_ERROR;
  ucnv_convertEx(target, source, &output, end, &input, bytes.data() + bytes.size(), pivot.data(),
                 &pivot_source, &pivot_target, pivot.data() + pivot.size(), true, true, &status);
  if (status == U_BUFFER_OVERFLOW_ERROR) return false;
  if (U_FAILURE(status)) replaced = true;
  return true;
}

// The UTF-8 of every two-byte GBK sequence that the converter decodes to one character with
// nothing replaced, indexed by (lead - 0x81) * 256 + trail: the bytes, then their count in
// the top byte; 0 for every other pair (four-byte forms, malformed or unmapped pairs), which
// goes through the converter itself. Made once, by the converter, so that it cannot differ.
using PairTable = std::vector<uint32_t>;
constexpr uint8_t kFirstLead = 0x81, kLastLead = 0xFE, kFirstTrail = 0x40;

std::size_t pair_index(uint8_t lead, uint8_t trail) {
  return static_cast<std::size_t>(lead - kFirstLead) * 256 + trail;
}

void replace_every_malformed(const void* /*context*/, UConverterToUnicodeArgs* args,
                             const char* /*units*/, int32_t /*length*/,
                             UConverterCallbackReason reason, UErrorCode* error) {
  if (reason > UCNV_IRREGULAR) return;
  *error = U_ZERO_ERROR;
  static const UChar kFffd = 0xFFFD;
  ucnv_cbToUWriteUChars(args, &kFffd, 1, 0, error);
}

PairTable make_pair_table() {
  PairTable table(pair_index(kLastLead, 0xFF) + 1, 0);
  // Every pair on a line of its own, so each is decoded from the converter's first state.
  std::string lines;
  for (unsigned lead = kFirstLead; lead <= kLastLead; ++lead) {
    for (unsigned trail = kFirstTrail; trail <= 0xFF; ++trail) {
      lines.push_back(static_cast<char>(lead));
      lines.push_back(static_cast<char>(trail));
      lines.push_back('\n');
    }
  }
  UErrorCode status = U_ZERO_ERROR;
  Converter source(ucnv_open("gb18030", &status));
  if (U_FAILURE(status)) return table;
  ucnv_setToUCallBack(source.get(), replace_every_malformed, nullptr, nullptr, nullptr, &status);
  std::vector<UChar> units(lines.size());
  UChar* output = units.data();
  const char* input = lines.data();
  ucnv_toUnicode(source.get(), &output, units.data() + units.size(), &input,
                 lines.data() + lines.size(), nullptr, true, &status);
  if (U_FAILURE(status)) return table;
  std::vector<std::basic_string_view<UChar>> decoded;
  const UChar* line = units.data();
  for (const UChar* unit = units.data(); unit != output; ++unit) {
    if (*unit != u'\n') continue;
    decoded.emplace_back(line, static_cast<std::size_t>(unit - line));
    line = unit + 1;
  }
  if (decoded.size() * 3 != lines.size()) return table;
  for (std::size_t i = 0; i < decoded.size(); ++i) {
    if (decoded[i].size() != 1) continue;
    const char32_t c = decoded[i][0];
    if (c == kReplacement || (c >= 0xD800 && c <= 0xDFFF)) continue;
    std::string utf8;
    append_utf8(utf8, c);
    uint32_t entry = static_cast<uint32_t>(utf8.size()) << 24;
    for (std::size_t k = 0; k < utf8.size(); ++k) {
      entry |= static_cast<uint32_t>(static_cast<uint8_t>(utf8[k])) << (8 * k);
    }
    const auto lead = static_cast<uint8_t>(lines[i * 3]);
    const auto trail = static_cast<uint8_t>(lines[i * 3 + 1]);
    table[pair_index(lead, trail)] = entry;
  }
  return table;
}

const PairTable& pair_table() {
  static const PairTable table = make_pair_table();
  return table;
}

constexpr uint64_t kHighBits = 0x8080808080808080ULL;

// Decodes GBK bytes into `out` (`capacity` bytes) with a converter pair of its own. False
// when the room was too small (nothing useful is left in `out` then). ASCII and the two-byte
// pairs of the table are written directly; from anything else to the end of its line the
// converter decodes: it is in its first state after every character, and no GBK sequence
// holds a line feed, so each stretch decodes as it does within the whole.
bool decode_gbk_into(std::string_view bytes, char* out, std::size_t capacity, std::size_t& filled,
                     bool& replaced, bool& converters_missing) {
  UErrorCode status = U_ZERO_ERROR;
  Converter source(ucnv_open("gb18030", &status));
  Converter target(ucnv_open("UTF-8", &status));
  if (U_FAILURE(status)) {
    converters_missing = true;
    return true;
  }
  ucnv_setToUCallBack(source.get(), replace_malformed, &replaced, nullptr, nullptr, &status);
  const uint32_t* table = pair_table().data();
  const char* input = bytes.data();
  const char* input_end = input + bytes.size();
  char* output = out;
  char* const output_end = out + capacity;
  while (input != input_end) {
    // Near the end of the room the converter writes, since it checks the room exactly.
    if (output_end - output >= 8) {
      const auto lead = static_cast<uint8_t>(*input);
      if (lead < 0x80) {
        uint64_t word = kHighBits;
        if (input_end - input >= 8) std::memcpy(&word, input, 8);
        if ((word & kHighBits) == 0) {
          std::memcpy(output, input, 8);
          input += 8;
          output += 8;
        } else {
          *output++ = *input++;
        }
        continue;
      }
      if (lead >= kFirstLead && lead <= kLastLead && input_end - input >= 2) {
        const uint32_t entry = table[pair_index(lead, static_cast<uint8_t>(input[1]))];
        if (entry != 0) {
          output[0] = static_cast<char>(entry);
          output[1] = static_cast<char>(entry >> 8);
          output[2] = static_cast<char>(entry >> 16);
          output += entry >> 24;
          input += 2;
          continue;
        }
      }
    }
    const char* feed = static_cast<const char*>(
        std::memchr(input, '\n', static_cast<std::size_t>(input_end - input)));
    const char* stretch_end = feed == nullptr ? input_end : feed + 1;
    if (!convert_gbk(target.get(), source.get(),
                     std::string_view(input, static_cast<std::size_t>(stretch_end - input)), output,
                     output_end, replaced)) {
      return false;
    }
    input = stretch_end;
  }
  filled = static_cast<std::size_t>(output - out);
  return true;
}

// Room for the UTF-8 of GBK bytes: two bytes become at most three, four at most four; only
// malformed or 0x80 bytes take more (then the room is made larger and the decoding starts over).
std::size_t utf8_room(std::size_t gbk_size) {
  return gbk_size + gbk_size / 2 + 16;
}

DecodedText decode_gbk_whole(std::string_view bytes) {
  DecodedText decoded;
  reserve_large(decoded.text, utf8_room(bytes.size()));
  decoded.text.resize(utf8_room(bytes.size()));
  for (;;) {
    std::size_t filled = 0;
    bool missing = false;
    decoded.replaced = false;
    if (decode_gbk_into(bytes, decoded.text.data(), decoded.text.size(), filled, decoded.replaced,
                        missing)) {
      // ICU without its conversion data: nothing decodes, which the caller reports as garbled.
      if (missing) return decode_utf8(bytes);
      decoded.text.resize(filled);
      return decoded;
    }
    decoded.text.resize(decoded.text.size() * 2);
  }
}

// The bytes cut just after line feeds into at most `count` pieces. No GBK sequence holds the
// byte 0x0A, so nothing is pending in a converter there, and each piece decodes as it does
// within the whole.
std::vector<std::string_view> cut_after_line_feeds(std::string_view bytes, std::size_t count) {
  std::vector<std::string_view> pieces;
  std::size_t begin = 0;
  for (std::size_t k = 1; k < count; ++k) {
    const std::size_t feed = bytes.find('\n', std::max(begin, bytes.size() / count * k));
    if (feed == std::string_view::npos || feed + 1 >= bytes.size()) break;
    pieces.push_back(bytes.substr(begin, feed + 1 - begin));
    begin = feed + 1;
  }
  pieces.push_back(bytes.substr(begin));
  return pieces;
}

// Below this, GBK is decoded in one piece.
constexpr std::size_t kMinGbkPiece = std::size_t{2} << 20;

}  // namespace

DecodedText decode_gbk(std::string_view bytes, std::size_t pieces) {
  const std::vector<std::string_view> cut = cut_after_line_feeds(bytes, pieces);
  if (cut.size() == 1) return decode_gbk_whole(bytes);
  // Each piece decodes into its own stretch of one buffer; the stretches are then closed up.
  std::vector<std::size_t> offset(cut.size() + 1, 0);
  for (std::size_t i = 0; i < cut.size(); ++i) offset[i + 1] = offset[i] + utf8_room(cut[i].size());
  std::vector<std::size_t> filled(cut.size(), 0);
  std::vector<char> replaced(cut.size(), 0), fitted(cut.size(), 0), missing(cut.size(), 0);
  DecodedText decoded;
  reserve_large(decoded.text, offset.back());
  decoded.text.resize(offset.back());
  run_pieces_at_once(cut.size(), [&](std::size_t i) {
    bool piece_replaced = false;
    bool piece_missing = false;
    fitted[i] = decode_gbk_into(cut[i], decoded.text.data() + offset[i], offset[i + 1] - offset[i],
                                filled[i], piece_replaced, piece_missing);
    replaced[i] = piece_replaced;
    missing[i] = piece_missing;
  });
  for (std::size_t i = 0; i < cut.size(); ++i) {
    if (!fitted[i] || missing[i]) return decode_gbk_whole(bytes);
  }
  std::size_t size = 0;
  for (std::size_t i = 0; i < cut.size(); ++i) {
    std::memmove(decoded.text.data() + size, decoded.text.data() + offset[i], filled[i]);
    size += filled[i];
    decoded.replaced = decoded.replaced || replaced[i] != 0;
  }
  decoded.text.resize(size);
  return decoded;
}

namespace {

// gbk_decoding_replaces for one piece: the pairs of the table and ASCII never replace, and
// anything else is run through the converter to the end of its line, as decode_gbk_into does.
bool gbk_piece_replaces(std::string_view bytes) {
  UErrorCode status = U_ZERO_ERROR;
  Converter source(ucnv_open("gb18030", &status));
  Converter target(ucnv_open("UTF-8", &status));
  // Without its conversion data, the decoding is of the bytes as UTF-8 (decode_gbk_whole).
  if (U_FAILURE(status)) return !is_valid_utf8(bytes);
  bool replaced = false;
  ucnv_setToUCallBack(source.get(), replace_malformed, &replaced, nullptr, nullptr, &status);
  const uint32_t* table = pair_table().data();
  const char* input = bytes.data();
  const char* const input_end = input + bytes.size();
  std::string room;
  while (input != input_end && !replaced) {
    const auto lead = static_cast<uint8_t>(*input);
    if (lead < 0x80) {
      ++input;
      continue;
    }
    if (lead >= kFirstLead && lead <= kLastLead && input_end - input >= 2 &&
        table[pair_index(lead, static_cast<uint8_t>(input[1]))] != 0) {
      input += 2;
      continue;
    }
    const char* feed = static_cast<const char*>(
        std::memchr(input, '\n', static_cast<std::size_t>(input_end - input)));
    const std::string_view stretch(
        input, static_cast<std::size_t>((feed == nullptr ? input_end : feed + 1) - input));
    room.resize(utf8_room(stretch.size()));
    for (;;) {
      char* output = room.data();
      if (convert_gbk(target.get(), source.get(), stretch, output, room.data() + room.size(),
                      replaced)) {
        break;
      }
      room.resize(room.size() * 2);
    }
    input = stretch.data() + stretch.size();
  }
  return replaced;
}

}  // namespace

bool gbk_decoding_replaces(std::string_view bytes, std::size_t pieces) {
  const std::vector<std::string_view> cut = cut_after_line_feeds(bytes, pieces);
  std::vector<char> replaced(cut.size(), 0);
  run_pieces_at_once(cut.size(), [&](std::size_t i) { replaced[i] = gbk_piece_replaces(cut[i]); });
  return std::any_of(replaced.begin(), replaced.end(), [](char r) { return r != 0; });
}

bool GbkPairCounts::looks_like_gbk() const {
  return high_bytes > 0 && static_cast<float>(pairs) / static_cast<float>(high_bytes) > 0.5F;
}

bool looks_like_gbk(std::string_view bytes) {
  return count_gbk_pairs(bytes).looks_like_gbk();
}

GbkPairCounts count_gbk_pairs(std::string_view bytes) {
  int64_t high_bytes = 0;
  int64_t pairs = 0;
  const std::size_t n = bytes.size();
  std::size_t p = 0;
  while (n > 1 && p < n - 1) {
    const auto lead = static_cast<uint8_t>(bytes[p]);
    if (lead < 0x80) {
      ++p;
      continue;
    }
    ++high_bytes;
    const auto trail = static_cast<uint8_t>(bytes[p + 1]);
    if (lead == 0x80 || lead == 0xFF || trail < 0x40 || trail > 0xFE) {
      ++p;
    } else {
      ++pairs;
      p += 2;
    }
  }
  return {high_bytes, pairs};
}

namespace {

// A long text is checked this much a thread at least: the check is most of a UTF-8 book's
// parse before its paragraphs are cut into pieces.
constexpr std::size_t kMinUtf8CheckPiece = std::size_t{2} << 20;

// is_valid_utf8, in pieces checked at once. Each piece after the first starts after a line
// feed, which is a whole character wherever it lies in UTF-8: well-formed text cuts into
// well-formed pieces, and pieces that are all well-formed join into well-formed text.
bool is_valid_utf8_at_once(std::string_view bytes) {
  const std::size_t count = piece_count(bytes.size(), kMinUtf8CheckPiece);
  if (count <= 1) return is_valid_utf8(bytes);
  std::vector<std::string_view> pieces;
  std::size_t begin = 0;
  for (std::size_t k = 1; k < count; ++k) {
    const std::size_t feed = bytes.find('\n', std::max(begin, bytes.size() / count * k));
    if (feed == std::string_view::npos) break;
    pieces.push_back(bytes.substr(begin, feed + 1 - begin));
    begin = feed + 1;
  }
  pieces.push_back(bytes.substr(begin));
  std::vector<char> valid(pieces.size(), 0);
  run_pieces_at_once(pieces.size(), [&](std::size_t i) { valid[i] = is_valid_utf8(pieces[i]); });
  return std::all_of(valid.begin(), valid.end(), [](char v) { return v != 0; });
}

}  // namespace

EncodingChoice choose_encoding(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) return {TextEncoding::Utf8, 3};
  if (bytes.starts_with("\xFF\xFE")) return {TextEncoding::Utf16Le, 2};
  if (bytes.starts_with("\xFE\xFF")) return {TextEncoding::Utf16Be, 2};
  if (is_valid_utf8_at_once(bytes)) return {TextEncoding::Utf8, 0, true};
  if (looks_like_gbk(bytes)) return {TextEncoding::Gbk, 0};
  return {TextEncoding::Utf8, 0};
}

DecodedText decode_text(std::string_view bytes, TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::Utf8:
      return decode_utf8(bytes);
    case TextEncoding::Utf16Le:
      return decode_utf16(bytes, false);
    case TextEncoding::Utf16Be:
      return decode_utf16(bytes, true);
    case TextEncoding::Gbk:
      return decode_gbk(bytes, piece_count(bytes.size(), kMinGbkPiece));
  }
  return decode_utf8(bytes);
}

std::string_view text_of(std::string_view bytes, const EncodingChoice& choice,
                         DecodedText& decoded) {
  const std::string_view body = bytes.substr(choice.skip);
  if (choice.encoding == TextEncoding::Utf8 && (choice.valid_utf8 || is_valid_utf8_at_once(body))) {
    return body;
  }
  decoded = decode_text(body, choice.encoding);
  return decoded.text;
}

}  // namespace quillspire_lib::parser
