// Text decoding. UTF-8 and UTF-16 follow the WHATWG decoders by hand (a maximal malformed
// subpart becomes one U+FFFD); GBK runs ICU's gb18030 converter with a callback that writes
// U+FFFD, notes the replacement, and maps a lone 0x80 to the euro sign as browsers do.
#include "parser/text_decoding.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>

#include <array>
#include <cstdint>
#include <memory>

#include "parser/large_buffer.h"
#include "parser/text_util.h"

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

DecodedText decode_gbk(std::string_view bytes) {
  DecodedText decoded;
  UErrorCode status = U_ZERO_ERROR;
  Converter source(ucnv_open("gb18030", &status));
  Converter target(ucnv_open("UTF-8", &status));
  if (U_FAILURE(status)) {
    // ICU without its conversion data: nothing decodes, which the caller reports as garbled.
    return decode_utf8(bytes);
  }
  ucnv_setToUCallBack(source.get(), replace_malformed, &decoded.replaced, nullptr, nullptr,
                      &status);
  std::array<UChar, 4096> pivot{};
  UChar* pivot_source = pivot.data();
  UChar* pivot_target = pivot.data();
  const char* input = bytes.data();
  const char* const input_end = bytes.data() + bytes.size();
  reserve_large(decoded.text, bytes.size() + bytes.size() / 2 + 16);
  decoded.text.resize(bytes.size() + bytes.size() / 2 + 16);
  std::size_t filled = 0;
  bool first = true;
  for (;;) {
    char* output = decoded.text.data() + filled;
    char* const output_end = decoded.text.data() + decoded.text.size();
    status = U_ZERO_ERROR;
    ucnv_convertEx(target.get(), source.get(), &output, output_end, &input, input_end, pivot.data(),
                   &pivot_source, &pivot_target, pivot.data() + pivot.size(), first, true, &status);
    first = false;
    filled = static_cast<std::size_t>(output - decoded.text.data());
    if (status != U_BUFFER_OVERFLOW_ERROR) break;
    decoded.text.resize(decoded.text.size() * 2);
  }
  decoded.text.resize(filled);
  if (U_FAILURE(status)) decoded.replaced = true;
  return decoded;
}

}  // namespace

bool looks_like_gbk(std::string_view bytes) {
  // 64-bit counters: a file of more than 2 GiB of high bytes must not wrap them.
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
  return high_bytes > 0 && static_cast<float>(pairs) / static_cast<float>(high_bytes) > 0.5F;
}

EncodingChoice choose_encoding(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) return {TextEncoding::Utf8, 3};
  if (bytes.starts_with("\xFF\xFE")) return {TextEncoding::Utf16Le, 2};
  if (bytes.starts_with("\xFE\xFF")) return {TextEncoding::Utf16Be, 2};
  if (is_valid_utf8(bytes)) return {TextEncoding::Utf8, 0, true};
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
      return decode_gbk(bytes);
  }
  return decode_utf8(bytes);
}

std::string_view text_of(std::string_view bytes, const EncodingChoice& choice,
                         DecodedText& decoded) {
  const std::string_view body = bytes.substr(choice.skip);
  if (choice.encoding == TextEncoding::Utf8 && (choice.valid_utf8 || is_valid_utf8(body))) {
    return body;
  }
  decoded = decode_text(body, choice.encoding);
  return decoded.text;
}

}  // namespace quillspire_lib::parser
