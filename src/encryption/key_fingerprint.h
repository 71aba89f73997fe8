// One-way fingerprints of the note key (SHA-256), for what must tell keys apart without
// keeping the key itself: the kept decryptions in memory, and the library, which records the
// keys its encrypted texts were written under.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "encryption/encryption.h"

namespace quillspire_lib::encryption {

using KeyFingerprint = std::array<uint8_t, 32>;

KeyFingerprint key_fingerprint(const Key& key);

// The fingerprint a library records for a key, as 64 lower-case hexadecimal digits: the digest
// of a fixed label and the key, so that it matches no other digest of the key's bytes.
std::string recorded_key_fingerprint(const Key& key);

}  // namespace quillspire_lib::encryption
