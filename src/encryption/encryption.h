// Note text at rest: AES-256-GCM under the 32-byte key of encryption.key, stored as padded
// standard Base64 of nonce (12 bytes), ciphertext and tag (16 bytes).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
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
Result<std::string, EncryptionError> decrypt_content(std::string_view stored, const Key& key);
// decrypt_content into `plain` (replaced, its memory reused): a caller decrypting many texts
// allocates nothing per text. On failure `plain` is left empty.
Result<void, EncryptionError> decrypt_content_into(std::string_view stored, const Key& key,
                                                   std::string& plain);

// Whether a stored text has the cipher's form (canonical Base64 of at least a nonce and a
// tag), so that, when it does not decrypt, it is an encrypted text under another key or a
// damaged one rather than a text stored before encryption.
bool has_sealed_form(std::string_view stored);

// The key in the file at `path`, or no value when no file is there. A key file that others
// could read is made the owner's alone (only its group and other bits are cleared); what an
// interrupted first creation left beside it is removed, the first time the process finds that
// key file (by its device, inode and change time) and after it made one. Any other size than
// 32 bytes fails with `Key` and leaves the file as it is.
Result<std::optional<Key>, EncryptionError> read_key(const std::filesystem::path& path);

// read_key, making a new key file when there is none.
Result<Key, EncryptionError> get_or_create_key(const std::filesystem::path& path);

}  // namespace quillspire_lib::encryption
