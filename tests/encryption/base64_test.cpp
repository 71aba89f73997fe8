// The canonical Base64 codec: what it writes, and every text other than that which it refuses.
#include "encryption/base64.h"

#include <gtest/gtest.h>

namespace quillspire_lib::encryption {
namespace {

std::vector<uint8_t> bytes_of(std::string_view text) {
  return {text.begin(), text.end()};
}

TEST(Base64, EncodesWithPaddingAndDecodesBack) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"", ""},        {"f", "Zg=="},        {"fo", "Zm8="},
      {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"\xff\xfe\x00?", "//4APw=="},
  };
  for (const auto& [plain, encoded] : cases) {
    const auto raw =
        plain == "\xff\xfe\x00?" ? std::vector<uint8_t>{0xff, 0xfe, 0x00, '?'} : bytes_of(plain);
    EXPECT_EQ(base64_encode(raw), encoded);
    auto decoded = base64_decode(encoded);
    ASSERT_TRUE(decoded) << encoded;
    EXPECT_EQ(*decoded, raw) << encoded;
  }
}

// Every length up to a few dozen groups, every byte value: the groups are decoded several at a
// time, each written past its end into the next one's place.
TEST(Base64, LongTextsDecodeBackToEveryByte) {
  for (std::size_t size = 0; size <= 300; ++size) {
    std::vector<uint8_t> raw(size);
    for (std::size_t i = 0; i < size; ++i) raw[i] = static_cast<uint8_t>(i * 37 + size);
    auto decoded = base64_decode(base64_encode(raw));
    ASSERT_TRUE(decoded) << size;
    EXPECT_EQ(*decoded, raw) << size;
  }
}

TEST(Base64, RefusesEveryNonCanonicalText) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"Zg", "invalid length 2, not a multiple of 4"},  // padding missing
      {"Zm8", "invalid length 3, not a multiple of 4"},
      {"Zg==\n", "invalid length 5, not a multiple of 4"},  // trailing newline
      {"Zm9v\r\n  ", "invalid character 0x0d at offset 4"},
      {"Zm 9", "invalid character 0x20 at offset 2"},  // inner space
      {"Zm9\n", "invalid character 0x0a at offset 3"},
      {"Zm-v", "invalid character 0x2d at offset 2"},  // URL-safe alphabet
      {"Zh==", "non-zero spare bits in the last character 0x68 at offset 1"},
      {"Zm9=", "non-zero spare bits in the last character 0x39 at offset 2"},
      {"Z===", "invalid padding 0x3d at offset 1"},  // superfluous "="
      {"====", "invalid padding 0x3d at offset 0"},
      {"Zg=A", "invalid padding 0x3d at offset 2"},
      {"Zg==Zm9v", "invalid padding 0x3d at offset 2"},                 // padding mid-text
      {"Zm9vYmFyZm9v_mFyYmF6", "invalid character 0x5f at offset 12"},  // in a middle group
      {"Zm9v\xc3\xa9"
       "FyZm9vYmFy",
       "invalid character 0xc3 at offset 4"},  // a byte past ASCII
      {"Zm9vYmFyZm9vYmF\x80Zm9v", "invalid character 0x80 at offset 15"},
      {"Zm9vYg==Zm9vYmFy", "invalid padding 0x3d at offset 6"},
      {"Zm9vYmFyZm9vYmE=Zg==", "invalid padding 0x3d at offset 15"},
  };
  for (const auto& [text, message] : cases) {
    auto decoded = base64_decode(text);
    ASSERT_FALSE(decoded) << text;
    EXPECT_EQ(decoded.error(), message) << text;
  }
}

}  // namespace
}  // namespace quillspire_lib::encryption
