// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks) with a strict decoder that
// accepts only the canonical text the encoder writes, so a stored note text has exactly one
// spelling and any other text is told apart as "not ours".
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace quillspire_lib::encryption {

std::string base64_encode(std::span<const uint8_t> bytes);

// Fails on a length that is not a multiple of four, a character outside the alphabet
// (whitespace included), padding anywhere but at the end or more than two "=", and non-zero
// spare bits in the last character before the padding. The error names the offending offset.
Result<std::vector<uint8_t>> base64_decode(std::string_view text);
// The same into `out` (resized to the bytes; its memory is reused from one text to the next).
Result<void> base64_decode_into(std::string_view text, std::vector<uint8_t>& out);

}  // namespace quillspire_lib::encryption
