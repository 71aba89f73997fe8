// The embedded front end: a read-only table, fixed at build time, from a file key ("/index.html",
// "/assets/...") to the file's bytes as a plain Brotli stream with its raw size beside it, and
// the script hashes a content-security policy would use (none is configured).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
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
  explicit EmbeddedAssets(std::span<const EmbeddedFile> files,
                          std::vector<std::string> global_script_hashes = {},
                          std::map<std::string, std::vector<std::string>> page_script_hashes = {});

  // The file's decompressed bytes; nothing when the key is not in the table or its stream
  // does not decode to exactly its recorded size.
  std::optional<std::vector<uint8_t>> get(std::string_view key) const;
  // Every key with its compressed bytes, in key order.
  std::span<const EmbeddedFile> files() const { return files_; }
  // The global hashes followed by the page's own.
  std::vector<std::string> script_hashes(std::string_view page_key) const;

 private:
  std::span<const EmbeddedFile> files_;
  std::vector<std::string> global_script_hashes_;
  std::map<std::string, std::vector<std::string>, std::less<>> page_script_hashes_;
};

// Decodes one whole Brotli stream that must yield exactly `raw_size` bytes.
std::optional<std::vector<uint8_t>> decompress_brotli(std::span<const uint8_t> stream,
                                                      std::size_t raw_size);

// The table generated from the front end's build output (frontend/dist).
std::span<const EmbeddedFile> front_end_files();

}  // namespace quillspire_lib
