// The embedded front end: a read-only table, fixed at build time, from a file key ("/index.html",
// "/assets/...") to the file's bytes as a plain Brotli stream with its raw size beside it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace quillspire_lib {

struct EmbeddedFile {
  std::string_view key;
  std::span<const uint8_t> compressed;
  std::size_t raw_size = 0;
};

class EmbeddedAssets {
 public:
  EmbeddedAssets() = default;
  explicit EmbeddedAssets(std::span<const EmbeddedFile> files) : files_(files) {}

  // The file's decompressed bytes; nothing when the key is not in the table or its stream
  // does not decode to exactly its recorded size.
  std::optional<std::vector<uint8_t>> get(std::string_view key) const;
  // Every key with its compressed bytes, in key order.
  std::span<const EmbeddedFile> files() const { return files_; }

 private:
  std::span<const EmbeddedFile> files_;
};

// Decodes one whole Brotli stream that must yield exactly `raw_size` bytes.
std::optional<std::vector<uint8_t>> decompress_brotli(std::span<const uint8_t> stream,
                                                      std::size_t raw_size);

// The table generated from the front end's build output (frontend/dist).
std::span<const EmbeddedFile> front_end_files();

}  // namespace quillspire_lib
