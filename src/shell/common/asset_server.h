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

namespace quillspire_lib {

// Sent with every answer of the window's asset server and of the test bridge. The page shows
// outside input (a book's markup): whatever the sanitiser lets through, nothing of it may
// load from anywhere but the page's own files (images also as data: addresses, the covers),
// run a script, open a frame or an object, send a form or change the page's base address.
// Styles may be inline (style attributes, the chapter view's style element). The page talks
// to the core through the window's script-message handler, or through the bridge's own
// /__ipc and /__events, which are of the page's origin.
inline constexpr std::string_view kPageSecurityPolicy =
    "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; "
    "img-src 'self' data:; font-src 'self'; media-src 'self'; connect-src 'self'; "
    "object-src 'none'; frame-src 'none'; child-src 'none'; worker-src 'none'; "
    "frame-ancestors 'none'; form-action 'none'; base-uri 'none'";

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
