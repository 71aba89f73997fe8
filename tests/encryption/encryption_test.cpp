// The note cipher: the stored form's size, fresh nonces, and the exact display texts of every
// way a stored text can fail to decrypt.
#include "encryption/encryption.h"

#include <gtest/gtest.h>

#include <tuple>

#include "encryption/base64.h"

namespace quillspire_lib::encryption {
namespace {

Key key_of(uint8_t fill, std::size_t size = 32) {
  return Key(size, fill);
}

std::string encrypt(const std::string& plain, const Key& key) {
  auto sealed = encrypt_content(plain, key);
  EXPECT_TRUE(sealed.ok()) << (sealed ? "" : sealed.error().display());
  return (sealed ? *sealed : std::string());
}

std::string decrypt_error(const std::string& stored, const Key& key) {
  auto plain = decrypt_content(stored, key);
  EXPECT_FALSE(plain.ok()) << stored;
  EXPECT_EQ(plain.error().kind(), EncryptionError::Kind::Decryption);
  return plain ? "" : plain.error().display();
}

std::string encoded_bytes(std::size_t count) {
  return base64_encode(std::vector<uint8_t>(count, 7));
}

TEST(NoteCipher, StoredFormHoldsNonceCiphertextAndTag) {
  const Key key = key_of(1);
  const std::pair<std::string, std::string> cases[] = {
      {"", "=="},  // 28 decoded bytes
      {"a", "="},  // 29
      {"ab", ""},  // 30
      {"读书笔记\n第二行", "="},
  };
  for (const auto& [plain, padding] : cases) {
    const std::string stored = encrypt(plain, key);
    const std::size_t decoded = 28 + plain.size();
    EXPECT_EQ(stored.size(), 4 * ((decoded + 2) / 3)) << plain;
    EXPECT_EQ(stored.size() - stored.find_last_not_of('='), padding.size() + 1) << plain;
    EXPECT_EQ(base64_decode(stored)->size(), decoded);
    auto back = decrypt_content(stored, key);
    ASSERT_TRUE(back.ok()) << plain;
    EXPECT_EQ(*back, plain);
  }
  EXPECT_EQ(encrypt("", key).size(), 40u);
  EXPECT_EQ(encrypt("a", key).size(), 40u);
}

TEST(NoteCipher, EachEncryptionDrawsItsOwnNonce) {
  const Key key = key_of(2);
  const std::string first = encrypt("same text", key);
  const std::string second = encrypt("same text", key);
  EXPECT_NE(first, second);
  EXPECT_EQ(*decrypt_content(first, key), "same text");
  EXPECT_EQ(*decrypt_content(second, key), "same text");
}

TEST(NoteCipher, KeyOfWrongLengthIsRefused) {
  for (const std::size_t size : {0u, 31u, 33u}) {
    auto sealed = encrypt_content("x", key_of(3, size));
    ASSERT_FALSE(sealed.ok());
    EXPECT_EQ(sealed.error().kind(), EncryptionError::Kind::Encryption);
    EXPECT_EQ(sealed.error().display(), "加密失败: 密钥长度不正确");
    EXPECT_EQ(decrypt_error(encrypt("x", key_of(3)), key_of(3, size)), "解密失败: 密钥长度不正确");
  }
}

TEST(NoteCipher, UndecryptableTextsAnswerTheirExactError) {
  const Key key = key_of(4);
  const std::string stored = encrypt("hello", key);  // 33 bytes: 44 characters, no padding
  const std::string padded = encrypt("hi", key);     // 30 bytes: 40 characters
  const std::string one_pad = encrypt("h", key);     // ends in "="
  std::string tampered = stored;
  tampered[20] = tampered[20] == 'A' ? 'B' : 'A';
  Key other = key_of(4);
  other[31] = 5;
  const std::string cipher_failure = "解密失败: 解密失败: AEAD operation failed";
  const std::pair<std::string, std::string> cases[] = {
      {"hello", "解密失败: Base64解码失败: invalid length 5, not a multiple of 4"},
      {stored + "\n", "解密失败: Base64解码失败: invalid length 45, not a multiple of 4"},
      {one_pad.substr(0, one_pad.size() - 1),
       "解密失败: Base64解码失败: invalid length 39, not a multiple of 4"},
      {"Zh==",
       "解密失败: Base64解码失败: non-zero spare bits in the last character 0x68 at offset 1"},
      {"", "解密失败: 加密数据格式不正确"},
      {encoded_bytes(11), "解密失败: 加密数据格式不正确"},
      {encoded_bytes(12), cipher_failure},
      {encoded_bytes(27), cipher_failure},
      {tampered, cipher_failure},
  };
  for (const auto& [text, message] : cases) EXPECT_EQ(decrypt_error(text, key), message) << text;
  EXPECT_EQ(decrypt_error(stored, other), cipher_failure);
  EXPECT_EQ(decrypt_error(padded, other), cipher_failure);
}

// A thread's decryptions follow one another under whatever keys, failures between them: each
// text opens under its own key alone, whatever was decrypted before it.
TEST(NoteCipher, DecryptionsInTurnUnderSeveralKeysEachAnswerTheirOwn) {
  const Key first = key_of(1), second = key_of(2);
  Key near = key_of(1);
  near[31] = 9;
  const std::string a = encrypt("under the first", first), b = encrypt("under the second", second);
  std::string tampered = a;
  tampered[20] = tampered[20] == 'A' ? 'B' : 'A';
  const std::tuple<const std::string*, const Key*, const char*> steps[] = {
      {&a, &first, "under the first"}, {&a, &first, "under the first"},
      {&tampered, &first, nullptr},    {&a, &first, "under the first"},
      {&b, &first, nullptr},           {&b, &second, "under the second"},
      {&a, &second, nullptr},          {&a, &near, nullptr},
      {&a, &first, "under the first"}, {&b, &second, "under the second"},
  };
  for (const auto& [stored, key, plain] : steps) {
    auto opened = decrypt_content(*stored, *key);
    if (plain == nullptr) {
      EXPECT_FALSE(opened.ok()) << *stored;
    } else {
      ASSERT_TRUE(opened.ok()) << *stored;
      EXPECT_EQ(*opened, plain);
    }
  }
}

// Decrypting into one buffer in turn gives each text exactly what decrypt_content gives: a
// shorter text after a longer one keeps nothing of it, and a failure leaves the buffer empty,
// so the bytes a tampered text decrypted to never reach the caller.
TEST(NoteCipher, DecryptionsIntoOneBufferEachHoldOnlyTheirOwnText) {
  const Key key = key_of(7), other = key_of(8);
  const std::string longer = encrypt(std::string(5000, 'l') + "读书", key);
  const std::string tampered_long = [&] {
    std::string tampered = longer;
    tampered[100] = tampered[100] == 'A' ? 'B' : 'A';
    return tampered;
  }();
  const std::pair<std::string, const Key*> steps[] = {
      {longer, &key},
      {encrypt("short", key), &key},
      {tampered_long, &key},
      {longer, &other},
      {encrypt("", key), &key},
      {"stored before encryption", &key},
      {encrypt("ok\xff", key), &key},
      {longer, &key},
  };
  std::string plain = "left from before";
  for (const auto& [stored, step_key] : steps) {
    const auto expected = decrypt_content(stored, *step_key);
    const auto opened = decrypt_content_into(stored, *step_key, plain);
    ASSERT_EQ(opened.ok(), expected.ok()) << stored.substr(0, 40);
    if (expected.ok()) {
      EXPECT_EQ(plain, *expected);
    } else {
      EXPECT_EQ(opened.error().display(), expected.error().display());
      EXPECT_TRUE(plain.empty()) << stored.substr(0, 40);
    }
  }
}

TEST(NoteCipher, PlaintextThatIsNotUtf8IsRefused) {
  const Key key = key_of(6);
  EXPECT_EQ(decrypt_error(encrypt("ok\xff", key), key),
            "解密失败: UTF-8解码失败: invalid UTF-8 sequence at byte 2");
  EXPECT_EQ(decrypt_error(encrypt("\xed\xa0\x80", key), key),  // a surrogate
            "解密失败: UTF-8解码失败: invalid UTF-8 sequence at byte 0");
}

// The cipher's form is what tells a text written under another key (or damaged) apart from
// one stored before encryption: canonical Base64 of at least a nonce and a tag.
TEST(NoteCipher, SealedFormIsCanonicalBase64OfANonceAndATagAtLeast) {
  const std::pair<std::string, bool> cases[] = {
      {encrypt("", key_of(6)), true},
      {encrypt("读书笔记", key_of(6)), true},
      {encoded_bytes(28), true},
      {encoded_bytes(27), false},
      {encrypt("x", key_of(6)) + "\n", false},
      {encrypt("x", key_of(6)).substr(0, 39), false},
      {"hello", false},
      {"Zg==", false},
      {"", false},
      {"an old labyrinth, stored before encryption existed", false},
      {std::string(40, 'A'), true},  // no plain text a user writes, but of the form
  };
  for (const auto& [stored, sealed] : cases) EXPECT_EQ(has_sealed_form(stored), sealed) << stored;
}

}  // namespace
}  // namespace quillspire_lib::encryption
