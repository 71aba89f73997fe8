// Encoding choice and decoding: byte-order marks, the UTF-8 check, the GBK heuristic, and the
// replacement of malformed input by U+FFFD.
#include "parser/text_decoding.h"

#include <gtest/gtest.h>
#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/ustring.h>

#include <vector>

namespace quillspire_lib::parser {
namespace {

const std::string kGbkFirstChapter = "\xB5\xDA\xD2\xBB\xD5\xC2\x20\xBF\xAA\xB6\xCB";  // 第一章 开端

void euro_or_replacement(const void* context, UConverterToUnicodeArgs* args, const char* units,
                         int32_t length, UConverterCallbackReason reason, UErrorCode* error) {
  if (reason > UCNV_IRREGULAR) return;
  *error = U_ZERO_ERROR;
  const bool euro = length == 1 && static_cast<unsigned char>(units[0]) == 0x80;
  if (!euro) *static_cast<bool*>(const_cast<void*>(context)) = true;
  const UChar unit = euro ? 0x20AC : 0xFFFD;
  ucnv_cbToUWriteUChars(args, &unit, 1, 0, error);
}

// The converter run over the whole text at once, character by character through UTF-16.
DecodedText converted_whole(const std::string& bytes) {
  UErrorCode status = U_ZERO_ERROR;
  UConverter* converter = ucnv_open("gb18030", &status);
  DecodedText decoded;
  ucnv_setToUCallBack(converter, euro_or_replacement, &decoded.replaced, nullptr, nullptr, &status);
  std::vector<UChar> units(bytes.size() * 2 + 1);
  UChar* output = units.data();
  const char* input = bytes.data();
  ucnv_toUnicode(converter, &output, units.data() + units.size(), &input,
                 bytes.data() + bytes.size(), nullptr, true, &status);
  ucnv_close(converter);
  decoded.text.resize(units.size() * 3);
  int32_t length = 0;
  u_strToUTF8(decoded.text.data(), static_cast<int32_t>(decoded.text.size()), &length, units.data(),
              static_cast<int32_t>(output - units.data()), &status);
  EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
  decoded.text.resize(static_cast<std::size_t>(length));
  return decoded;
}

TEST(TextDecoding, ChoosesTheEncoding) {
  const struct {
    std::string bytes;
    TextEncoding encoding;
    std::size_t skip;
  } cases[] = {
      {"\xEF\xBB\xBF\x61\x62", TextEncoding::Utf8, 3},
      {"\xFF\xFE\x61\x62", TextEncoding::Utf16Le, 2},  // also valid UTF-8 after the mark
      {"\xFE\xFF\x4E\x2D", TextEncoding::Utf16Be, 2},
      {"\xEF\xBB", TextEncoding::Gbk, 0},  // a cut mark is no mark, and it makes a pair
      {"第一章", TextEncoding::Utf8, 0},
      {kGbkFirstChapter, TextEncoding::Gbk, 0},
      {"caf\xE9", TextEncoding::Utf8, 0},                  // the only high byte is the last
      {"\x81\x41\xFF\x61", TextEncoding::Utf8, 0},         // one pair of two high bytes: 0.5
      {"\x81\x41\xB0\xA1\xFF\x61", TextEncoding::Gbk, 0},  // two of three
      {"\x81\x7F\x81\x7F", TextEncoding::Gbk, 0},          // 0x7F is a trailing byte
      {"\x80\x41\x80\x41", TextEncoding::Utf8, 0},         // 0x80 leads no pair
      {"\xB0", TextEncoding::Utf8, 0},
      {"", TextEncoding::Utf8, 0},
  };
  for (const auto& c : cases) {
    const EncodingChoice choice = choose_encoding(c.bytes);
    EXPECT_EQ(choice.encoding, c.encoding) << c.bytes;
    EXPECT_EQ(choice.skip, c.skip) << c.bytes;
  }
}

// A long book is checked in pieces at once: a malformed byte is found in any of them, also
// where one piece ends and the next begins.
TEST(TextDecoding, ALongBookIsWellFormedOnlyWhenEveryPieceIs) {
  std::string book;
  while (book.size() < (std::size_t{9} << 20)) book += "第一章 开端，正文。\n";
  const std::size_t share = book.size() / 4;
  const std::size_t cut = book.find('\n', share) + 1;  // where the second piece begins
  const struct {
    std::size_t at;       // where a byte is replaced
    std::string replace;  // by these
    bool valid;
  } cases[] = {
      {0, "", true},
      {0, "\xFF", false},
      {cut - 4, "ab\xE4", false},  // a lead byte right before the cut's line feed
      {cut, "\x80", false},        // a continuation byte just after it
      {share * 2 + 1, "\xC0", false},
      {book.size() - 2, "\xE4", false},
  };
  for (const auto& c : cases) {
    std::string bytes = book;
    bytes.replace(c.at, c.replace.size(), c.replace);
    EXPECT_EQ(choose_encoding(bytes).valid_utf8, c.valid) << c.at;
    DecodedText decoded;
    const std::string_view text = text_of(bytes, {TextEncoding::Utf8, 0}, decoded);
    EXPECT_EQ(text.data() == bytes.data(), c.valid) << c.at;
  }
}

// A book that is valid UTF-8 is read where it lies (after its mark); any other is decoded.
TEST(TextDecoding, TextOfValidUtf8IsTheBytesThemselves) {
  const struct {
    std::string bytes;
    std::string text;
    bool in_place;  // a view into the bytes, nothing decoded
  } cases[] = {
      {"第一章", "第一章", true},
      {"\xEF\xBB\xBF第一章", "第一章", true},
      {"\xEF\xBB\xBF"
       "caf\xE9",
       "caf\uFFFD", false},
      {"caf\xE9", "caf\uFFFD", false},
      {kGbkFirstChapter, "第一章 开端", false},
      {std::string("\xFF\xFE\x61\x00", 4), "a", false},
      {"", "", true},
  };
  for (const auto& c : cases) {
    DecodedText decoded;
    const std::string_view text = text_of(c.bytes, choose_encoding(c.bytes), decoded);
    EXPECT_EQ(text, c.text) << c.bytes;
    const bool in_place =
        text.data() >= c.bytes.data() && text.data() <= c.bytes.data() + c.bytes.size();
    EXPECT_EQ(in_place, c.in_place) << c.bytes;
  }
}

struct DecodeCase {
  std::string bytes;
  TextEncoding encoding;
  std::string text;
  bool replaced;
};

void expect_decodes(const DecodeCase& c) {
  const DecodedText decoded = decode_text(c.bytes, c.encoding);
  EXPECT_EQ(decoded.text, c.text) << static_cast<int>(c.encoding) << " " << c.bytes;
  EXPECT_EQ(decoded.replaced, c.replaced) << static_cast<int>(c.encoding) << " " << c.bytes;
}

TEST(TextDecoding, Utf8ReplacesEachMalformedSubpartOnce) {
  const DecodeCase cases[] = {
      {"第一章 \U0001F600", TextEncoding::Utf8, "第一章 \U0001F600", false},
      {"caf\xE9", TextEncoding::Utf8, "caf\uFFFD", true},
      {"\xE4\xB8", TextEncoding::Utf8, "\uFFFD", true},
      {"\xE4\xB8\x41", TextEncoding::Utf8, "\uFFFDA", true},
      {"\xED\xA0\x80", TextEncoding::Utf8, "\uFFFD\uFFFD\uFFFD", true},
      {"\xC0\xAF", TextEncoding::Utf8, "\uFFFD\uFFFD", true},
      {"\xF0\x9F\x98x\xF0\x9F\x98\x80", TextEncoding::Utf8, "\uFFFDx\U0001F600", true},
      {"\xEF\xBB\xBF\x61", TextEncoding::Utf8, "\uFEFFa", false},  // no mark handling here
  };
  for (const auto& c : cases) expect_decodes(c);
}

TEST(TextDecoding, Utf16PairsSurrogatesAndReplacesTheRest) {
  const DecodeCase cases[] = {
      {std::string("A\0-N", 4), TextEncoding::Utf16Le, "A中", false},
      {std::string("\0AN-", 4), TextEncoding::Utf16Be, "A中", false},
      {std::string("\x3D\xD8\x00\xDE", 4), TextEncoding::Utf16Le, "\U0001F600", false},
      {std::string("\x00\xDC", 2), TextEncoding::Utf16Le, "\uFFFD", true},
      {std::string("\x3D\xD8\x41\0", 4), TextEncoding::Utf16Le, "\uFFFDA", true},
      {std::string("\x3D\xD8\x3D\xD8\x00\xDE", 6), TextEncoding::Utf16Le, "\uFFFD\U0001F600", true},
      {std::string("A\0B", 3), TextEncoding::Utf16Le, "A\uFFFD", true},
      {"\x3D\xD8", TextEncoding::Utf16Le, "\uFFFD", true},
      {"\x3D\xD8x", TextEncoding::Utf16Le, "\uFFFD", true},  // one replacement for both
      {"", TextEncoding::Utf16Be, "", false},
  };
  for (const auto& c : cases) expect_decodes(c);
}

TEST(TextDecoding, GbkDecodesAsBrowsersDo) {
  const DecodeCase cases[] = {
      {kGbkFirstChapter, TextEncoding::Gbk, "第一章 开端", false},
      {"\x80", TextEncoding::Gbk, "€", false},  // a lone 0x80 is the euro sign
      {"a\x80\x62", TextEncoding::Gbk, "a€b", false},
      {"\x81\x30\x81\x30", TextEncoding::Gbk, "\u0080", false},  // four-byte sequence
      {"\xB0", TextEncoding::Gbk, "\uFFFD", true},               // cut off at the end
      {"\xB0\x20x", TextEncoding::Gbk, "\uFFFD x", true},        // the blank is kept
      {"\xFF\x61", TextEncoding::Gbk, "\uFFFDa", true},
  };
  for (const auto& c : cases) expect_decodes(c);
}

TEST(TextDecoding, GbkDecodesAsTheConverterDoesOverTheWholeText) {
  // Every byte pair on a line of its own, then pairs each followed on its line by one of the
  // other forms: four-byte forms, whole and cut, lone leads, 0x80, 0xFF, line feeds, ASCII.
  std::string every_pair;
  for (int lead = 0x80; lead <= 0xFF; ++lead) {
    for (int trail = 0; trail <= 0xFF; ++trail) {
      every_pair += {static_cast<char>(lead), static_cast<char>(trail), 'x', '\n'};
    }
  }
  const std::string before[] = {
      "\x81\x30\x81\x30",
      "\x84\x31\xA4\x37",
      "\xE3\x32\x9A\x35",
      "\x81\x30",
      "\x81\x30\x81",
      "\x81",
      "\x80",
      "\xFF",
      "\n",
      "plain text",
      "\xB0\xA1\xB0",
      "\xA1\xA4",
      "\xAA\xA1",
      "\xFE\xFE",
      "\x81\x7F",
  };
  std::string every_ascii_byte;
  for (int byte = 0; byte < 0x80; ++byte) every_ascii_byte += static_cast<char>(byte);
  std::vector<std::string> texts = {every_pair, kGbkFirstChapter + every_ascii_byte + "\xB0\xA1"};
  for (const std::string& form : before) {
    std::string text;
    for (int lead = 0x81; lead <= 0xFE; lead += 5) {
      for (int trail = 0x30; trail <= 0xFF; trail += 3) {
        text += std::string{static_cast<char>(lead), static_cast<char>(trail)} + form + "\n";
      }
    }
    texts.push_back(text);
    texts.push_back(kGbkFirstChapter + form);  // the form last, where the room ends
    texts.push_back(form);
  }
  for (const std::string& text : texts) {
    const DecodedText expected = converted_whole(text);
    for (std::size_t pieces = 1; pieces <= 3; ++pieces) {
      const DecodedText decoded = decode_gbk(text, pieces);
      EXPECT_EQ(decoded.text, expected.text) << text.size() << " bytes in " << pieces;
      EXPECT_EQ(decoded.replaced, expected.replaced) << text.size() << " bytes in " << pieces;
      EXPECT_EQ(gbk_decoding_replaces(text, pieces), expected.replaced)
          << text.size() << " bytes in " << pieces;
    }
  }
}

TEST(TextDecoding, GbkDecodedInPiecesIsDecodedAsOne) {
  // Malformed and unfinished sequences right before and after line feeds, where pieces are cut.
  const std::string lines[] = {
      kGbkFirstChapter + "\n",
      "\xB0\n",
      "\x81\x30\n",
      "\x81\x30\x81\n",
      "\n\xA1",
      "\x80\n",
      "\xFF\n\n",
      "\r\n",
      "plain\n",
      "\xB0\xA1\xB0",
  };
  std::string mostly_fine;
  std::string malformed;  // grows past the room kept for its pieces
  for (int i = 0; i < 300; ++i) {
    mostly_fine += lines[i % 10] + lines[(i * 7) % 10];
    malformed += std::string(40, '\xFF') + "\n";
  }
  for (const std::string& bytes :
       {mostly_fine, malformed, std::string("\xB0\xA1\n"), std::string("\n"), std::string()}) {
    const DecodedText whole = decode_gbk(bytes, 1);
    for (std::size_t pieces = 2; pieces <= 6; ++pieces) {
      const DecodedText cut = decode_gbk(bytes, pieces);
      EXPECT_EQ(cut.text, whole.text) << pieces << " pieces of " << bytes.size() << " bytes";
      EXPECT_EQ(cut.replaced, whole.replaced);
      EXPECT_EQ(gbk_decoding_replaces(bytes, pieces), whole.replaced);
    }
  }
  EXPECT_TRUE(decode_gbk(mostly_fine, 1).replaced);
  EXPECT_NE(decode_gbk(mostly_fine, 1).text.find("第一章 开端\n"), std::string::npos);
}

}  // namespace
}  // namespace quillspire_lib::parser
