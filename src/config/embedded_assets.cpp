// Lookup and decompression of the embedded files. Nothing is cached: every request decodes
// its file afresh into a buffer of its own.
#include "config/embedded_assets.h"

#include <brotli/decode.h>

#include <algorithm>
#include <memory>

namespace quillspire_lib {

namespace {

constexpr std::size_t kWorkBuffer = 4096;

struct DecoderDeleter {
  void operator()(BrotliDecoderState* state) const { BrotliDecoderDestroyInstance(state); }
};

}  // namespace

std::optional<std::vector<uint8_t>> decompress_brotli(std::span<const uint8_t> stream,
                                                      std::size_t raw_size) {
  std::unique_ptr<BrotliDecoderState, DecoderDeleter> decoder(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr));
  if (!decoder) return std::nullopt;
  std::vector<uint8_t> out;
  out.reserve(raw_size);
  uint8_t output[kWorkBuffer];
  std::size_t offset = 0;
  BrotliDecoderResult state = BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT;
  while (true) {
    const std::size_t chunk = std::min(kWorkBuffer, stream.size() - offset);
    const uint8_t* next_in = stream.data() + offset;
    std::size_t available_in = chunk;
    do {
      uint8_t* next_out = output;
      std::size_t available_out = sizeof output;
      state = BrotliDecoderDecompressStream(decoder.get(), &available_in, &next_in, &available_out,
                                            &next_out, nullptr);
      out.insert(out.end(), output, next_out);
      if (out.size() > raw_size || state == BROTLI_DECODER_RESULT_ERROR) return std::nullopt;
    } while (state == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT);
    offset += chunk - available_in;
    if (state == BROTLI_DECODER_RESULT_SUCCESS) break;
    // The stream ended before the decoder did: it is truncated.
    if (offset >= stream.size()) return std::nullopt;
  }
  // Bytes after the end of the stream, or a size that differs from the recorded one, mean
  // that the table entry is not what the build wrote.
  if (offset != stream.size() || out.size() != raw_size) return std::nullopt;
  return out;
}

std::optional<std::vector<uint8_t>> EmbeddedAssets::get(std::string_view key) const {
  auto it = std::find_if(files_.begin(), files_.end(),
                         [&](const EmbeddedFile& file) { return file.key == key; });
  if (it == files_.end()) return std::nullopt;
  return decompress_brotli(it->compressed, it->raw_size);
}

}  // namespace quillspire_lib
