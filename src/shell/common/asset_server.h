// The asset server's answer to a request of the web view: the path of the requested address
// is mapped to a key of the embedded file table, with the fallbacks that make every address
// naming no file show the single page, and answered with the file's bytes and media type,
// under the page's content-security policy.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "config/embedded_assets.h"
#include "shell/common/page_security_policy.h"

namespace quillspire_lib {

struct AssetAnswer {
  std::string key;  // the table key that answered
  std::vector<uint8_t> body;
  std::string media_type;
};

// No value: not even the page "index.html" could be answered.
std::optional<AssetAnswer> serve_asset(const EmbeddedAssets& assets, std::string_view path);

// The media type of a file: by its content first, by the key's extension when the content
// says nothing, and always by the extension for ".svg".
std::string media_type_of(std::string_view key, std::span<const uint8_t> bytes);

}  // namespace quillspire_lib
