// Note text at rest: AES-256-GCM under the 32-byte key of encryption.key, stored as padded
// standard Base64 of nonce (12 bytes), ciphertext and tag (16 bytes).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "base/result.h"

namespace quillspire_lib::encryption {

// The error of the cipher and the key file; its four kinds in this order.
class EncryptionError {
 public:
  enum class Kind { Encryption, Decryption, Key, Io };
  EncryptionError(Kind kind, std::string cause) : kind_(kind), cause_(std::move(cause)) {}
  Kind kind() const { return kind_; }
  const std::string& cause() const { return cause_; }
  // "加密失败: ", "解密失败: ", "密钥管理错误: " or "IO错误: " followed by the cause.
  std::string display() const;

 private:
  Kind kind_;
  std::string cause_;
};

// The raw 32-byte note key. Declared after EncryptionError, whose kind `Key` would shadow it.
using Key = std::vector<uint8_t>;

Result<std::string, EncryptionError> encrypt_content(const std::string& plaintext, const Key& key);
Result<std::string, EncryptionError> decrypt_content(const std::string& stored, const Key& key);
Result<Key, EncryptionError> get_or_create_key(const std::filesystem::path& path);

}  // namespace quillspire_lib::encryption
