// The key's fingerprint through OpenSSL's one-shot digest.
#include "encryption/key_fingerprint.h"

#include <openssl/evp.h>

#include <cstdlib>

namespace quillspire_lib::encryption {

KeyFingerprint key_fingerprint(const Key& key) {
  KeyFingerprint fingerprint{};
  unsigned int size = 0;
  // SHA-256 of a memory buffer fails only when OpenSSL cannot allocate its context.
  if (EVP_Digest(key.data(), key.size(), fingerprint.data(), &size, EVP_sha256(), nullptr) != 1 ||
      size != fingerprint.size()) {
    std::abort();
  }
  return fingerprint;
}

}  // namespace quillspire_lib::encryption
