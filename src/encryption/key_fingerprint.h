// A one-way fingerprint of the note key (SHA-256), for what must tell keys apart between
// operations without keeping the key itself in memory.
#pragma once

#include <array>
#include <cstdint>

#include "encryption/encryption.h"

namespace quillspire_lib::encryption {

using KeyFingerprint = std::array<uint8_t, 32>;

KeyFingerprint key_fingerprint(const Key& key);

}  // namespace quillspire_lib::encryption
