// The key's fingerprints through OpenSSL's one-shot digest.
#include "encryption/key_fingerprint.h"

#include <openssl/evp.h>

#include <cstdlib>
#include <string_view>

namespace quillspire_lib::encryption {

namespace {

// Aborts rather than return a partial digest, so every caller gets all 32 bytes.
KeyFingerprint sha256(const uint8_t* bytes, std::size_t size) {
  KeyFingerprint digest{};
  unsigned int written = 0;
  // SHA-256 of a memory buffer fails only when OpenSSL cannot allocate its context.
  if (EVP_Digest(bytes, size, digest.data(), &written, EVP_sha256(), nullptr) != 1 ||
      written != digest.size()) {
    std::abort();
  }
  return digest;
}

// Only recorded_key_fingerprint prepends this label to the key; key_fingerprint hashes the key's
// bytes alone.
constexpr std::string_view kRecordedLabel = "quillspire note key fingerprint\n";

}  // namespace

KeyFingerprint key_fingerprint(const Key& key) {
  return sha256(key.data(), key.size());
}

std::string recorded_key_fingerprint(const Key& key) {
  // The digest's input is the label followed directly by the key, with nothing between them but
  // the label's own newline.
  std::vector<uint8_t> labelled(kRecordedLabel.begin(), kRecordedLabel.end());
  labelled.insert(labelled.end(), key.begin(), key.end());
  const KeyFingerprint digest = sha256(labelled.data(), labelled.size());
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  text.reserve(2 * digest.size());
  // Each byte becomes two digits, high nibble first: 0x3c gives "3c", so 32 bytes make 64
  // characters.
  for (const uint8_t byte : digest) {
    text += kHex[byte >> 4];
    text += kHex[byte & 0x0F];
  }
  return text;
}

}  // namespace quillspire_lib::encryption
