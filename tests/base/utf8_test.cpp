// UTF-8 well-formedness and the compact JSON writer: strings at every position within the
// eight-byte words they walk texts by, and whole values.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "base/json.h"
#include "base/json_string.h"
#include "base/utf8.h"

namespace quillspire_lib {
namespace {

constexpr std::size_t kValid = std::string_view::npos;

// Each case put after 0 to 17 bytes of ASCII or of Chinese text, and before either.
TEST(Utf8, TheFirstMalformedByteIsFoundWhereverItLies) {
  struct Case {
    std::string bytes;
    std::size_t bad;  // offset within `bytes`, or kValid
  };
  const Case cases[] = {
      {"", kValid},
      {"plain ascii \x7F\x01", kValid},
      {"\xC2\x80 \xDF\xBF", kValid},  // two bytes, both ends
      {"\xE0\xA0\x80\xE1\x80\x80\xEC\xBF\xBF\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBF", kValid},
      {"\xF0\x90\x80\x80\xF4\x8F\xBF\xBF", kValid},  // four bytes, both ends
      {"\x80", 0},                                   // lone continuation
      {"ab\xC0\xAF", 2},                             // overlong
      {"\xC1\xBF", 0},
      {"\xE0\x9F\xBF", 0},                   // overlong three bytes
      {"\xED\xA0\x80", 0},                   // surrogate
      {"\xE4\xB8\xAD\xE4\xB8", 3},           // cut short at the end
      {"\xE4\x41\xAD", 0},                   // ASCII as continuation
      {"\xE4\xB8\xAD\xED\x9F\xBF", kValid},  // E0 and ED leads beside a plain one
      {"\xE0\xA0\x80\xE4\xB8\xAD", kValid},
      {"\xE4\xB8\xAD\xE0\x9F\xBF", 3},  // the second of a pair overlong
      {"\xE4\xB8\xAD\xED\xA0\x80", 3},  // the second of a pair a surrogate
      {"\xE4\xB8\xAD\xE4\xB8\x41", 3},  // ASCII ends the second of a pair
      {"\xE4\xB8\xC0", 0},
      {"\xF0\x8F\xBF\xBF", 0},  // overlong four bytes
      {"\xF4\x90\x80\x80", 0},  // above U+10FFFF
      {"\xF5\x80\x80\x80", 0},
      {"\xFF", 0},
  };
  const std::string fillers[] = {"abcdefghijklmnopq", "中文字符串中文字符串中文字符串"};
  for (const Case& c : cases) {
    for (const std::string& before : fillers) {
      for (std::size_t k = 0; k <= 17; ++k) {
        // A cut of the Chinese filler that ends inside a character is malformed itself.
        const std::string head = before.substr(0, before[0] == 'a' ? k : k / 3 * 3);
        for (const std::string& after : fillers) {
          const std::string text = head + c.bytes + after;
          const std::size_t expected = c.bad == kValid ? kValid : head.size() + c.bad;
          EXPECT_EQ(first_invalid_utf8(text), expected)
              << "case of " << c.bytes.size() << " bytes after " << head.size();
        }
      }
    }
  }
}

TEST(Utf8, ValidatesUtf8) {
  const struct {
    std::string bytes;
    bool valid;
  } cases[] = {
      {"plain", true},         {"中文\U0001F600", true},
      {"caf\xE9", false},      {"\xC0\xAF", false},
      {"\xED\xA0\x80", false}, {"\xF4\x90\x80\x80", false},
      {"\xE4\xB8", false},     {"", true},
      {"\xEF\xBB\xBF#", true},
  };
  for (const auto& c : cases) EXPECT_EQ(is_valid_utf8(c.bytes), c.valid) << c.bytes;
}

TEST(JsonString, EveryByteThatNeedsAnEscapeIsEscapedWhereverItLies) {
  std::string special;
  for (int c = 0; c < 0x20; ++c) special.push_back(static_cast<char>(c));
  special += "\"\\\x7F/";
  // k bytes of ASCII, or of Chinese characters with ASCII making up the rest.
  const auto head = [](bool chinese, std::size_t k) {
    std::string text;
    for (std::size_t i = 0; chinese && i < k / 3; ++i) text += "中";
    return text + std::string(chinese ? k % 3 : k, 'a');
  };
  for (bool chinese : {false, true}) {
    for (char c : special) {
      for (std::size_t k = 0; k <= 19; ++k) {
        const std::string text = head(chinese, k) + c + head(chinese, 19) + c;
        std::string out = "x";
        append_json_string(out, text);
        EXPECT_EQ(out, "x" + OJson(text).dump()) << "byte " << int(c) << " at " << k;
      }
    }
  }
}

// A whole value, scalars and malformed strings included, comes out as the library writes it.
TEST(JsonString, AValueIsWrittenAsTheLibrarysCompactText) {
  const OJson values[] = {
      nullptr,
      true,
      false,
      0,
      -1,
      int64_t{-9223372036854775807 - 1},
      int64_t{9223372036854775807},
      uint64_t{18446744073709551615u},
      0.0,
      -0.0,
      2.5,
      1e300,
      0.1,
      std::numeric_limits<double>::quiet_NaN(),
      std::numeric_limits<double>::infinity(),
      "plain",
      "bad \xff lead",
      OJson::array(),
      OJson::object(),
      OJson::parse(R"({"b":1,"a":[true,null,-7,{"c":"中"}]})"),
      {{"bad key \xc0\xaf", "v"}, {"k", {1u, -2, 3.25, "x"}}},
  };
  for (const OJson& value : values) {
    std::string out = "kept ";
    append_json_value(out, value);
    EXPECT_EQ(out, "kept " + to_text(value));
  }
}

}  // namespace
}  // namespace quillspire_lib
