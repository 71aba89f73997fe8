// Key lookup with fallbacks, and the media-type tables.
#include "shell/common/asset_server.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "base/percent_decode.h"

namespace quillspire_lib {

namespace {

using namespace std::string_view_literals;

struct Signature {
  std::string_view prefix;
  std::string_view media_type;
};

// Files recognised by their first bytes.
constexpr std::array<Signature, 9> kSignatures = {{
    {"\x89PNG\r\n\x1a\n"sv, "image/png"},
    {"\xFF\xD8\xFF", "image/jpeg"},
    {"GIF87a", "image/gif"},
    {"GIF89a", "image/gif"},
    {"%PDF-", "application/pdf"},
    {"wOF2", "font/woff2"},
    {"wOFF", "font/woff"},
    {"\0asm"sv, "application/wasm"},
    {"\0\0\1\0"sv, "image/x-icon"},
}};

// Markup openings recognised as an HTML page, compared without case after leading blanks.
constexpr std::array<std::string_view, 3> kHtmlOpenings = {"<!doctype html", "<html", "<head"};

struct Extension {
  std::string_view suffix;
  std::string_view media_type;
};

// The first matching suffix wins. A key matching none gives an empty type, which becomes
// application/octet-stream unless the content names a type.
constexpr std::array<Extension, 16> kExtensions = {{
    {".html", "text/html"},
    {".htm", "text/html"},
    {".css", "text/css"},
    {".js", "text/javascript"},
    {".mjs", "text/javascript"},
    {".json", "application/json"},
    {".map", "application/json"},
    {".svg", "image/svg+xml"},
    {".png", "image/png"},
    {".jpg", "image/jpeg"},
    {".jpeg", "image/jpeg"},
    {".gif", "image/gif"},
    {".webp", "image/webp"},
    {".ico", "image/x-icon"},
    {".woff2", "font/woff2"},
    {".txt", "text/plain"},
}};

constexpr std::string_view kUnknownType = "application/octet-stream";

bool ends_with_ignoring_case(std::string_view text, std::string_view suffix) {
  if (text.size() < suffix.size()) return false;
  return std::equal(suffix.begin(), suffix.end(), text.end() - suffix.size(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) ==
           std::tolower(static_cast<unsigned char>(b));
  });
}

std::string_view media_type_by_extension(std::string_view key) {
  for (const auto& extension : kExtensions) {
    if (ends_with_ignoring_case(key, extension.suffix)) return extension.media_type;
  }
  return {};
}

// Signatures are checked first, then WebP's split signature, then HTML openings. An empty result
// means the content says nothing.
std::string_view media_type_by_content(std::span<const uint8_t> bytes) {
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  for (const auto& signature : kSignatures) {
    if (text.starts_with(signature.prefix)) return signature.media_type;
  }
  // WebP starts with "RIFF", then four size bytes, then "WEBP" at offset 8, so at least 12 bytes
  // are needed.
  if (text.size() >= 12 && text.starts_with("RIFF") && text.substr(8, 4) == "WEBP") {
    return "image/webp";
  }
  std::string_view rest = text;
  // A UTF-8 byte-order mark is skipped before the blanks, so a page saved with one is still
  // recognised.
  if (rest.starts_with("\xEF\xBB\xBF")) rest.remove_prefix(3);
  while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.front()))) {
    rest.remove_prefix(1);
  }
  for (std::string_view opening : kHtmlOpenings) {
    if (rest.size() >= opening.size() &&
        ends_with_ignoring_case(rest.substr(0, opening.size()), opening)) {  // same length
      return "text/html";
    }
  }
  return {};
}

// The request path as a table key: one trailing "/" dropped, escapes decoded, the leading
// "/" dropped, an empty path taken as the page, then "/" before it and "\" turned into "/".
std::string key_of(std::string_view path) {
  // The trailing slash is dropped before decoding, so an escaped "%2F" at the end stays. "/" gives
  // "/index.html", and "/a%20b/" gives "/a b".
  if (path.ends_with('/')) path.remove_suffix(1);
  std::string decoded = percent_decode(path);
  if (decoded.starts_with('/')) decoded.erase(0, 1);
  if (decoded.empty()) decoded = "index.html";
  // This runs after decoding, so an escaped "%5C" also becomes "/".
  std::replace(decoded.begin(), decoded.end(), '\\', '/');
  return "/" + decoded;
}

}  // namespace

std::string media_type_of(std::string_view key, std::span<const uint8_t> bytes) {
  const std::string_view by_extension = media_type_by_extension(key);
  // For ".svg", sniffing is skipped and the key alone decides.
  if (ends_with_ignoring_case(key, ".svg")) return std::string(by_extension);
  if (std::string_view by_content = media_type_by_content(bytes); !by_content.empty()) {
    return std::string(by_content);
  }
  // For example, "/logo.png" whose bytes start with "GIF89a" is image/gif, and an unrecognised
  // "/data.bin" is application/octet-stream.
  return std::string(by_extension.empty() ? kUnknownType : by_extension);
}

std::optional<AssetAnswer> serve_asset(const EmbeddedAssets& assets, std::string_view path) {
  const std::string key = key_of(path);
  // A file under assets/ asked for below an in-app address (a page whose addresses are
  // relative, reloaded there) is that file, not the page.
  const std::size_t assets_at = key.rfind("/assets/");
  // rfind takes the last "/assets/", so "/library/42/assets/app.js" gives "/assets/app.js".
  const std::string asset = assets_at == std::string::npos ? key : key.substr(assets_at);
  for (const std::string& candidate :
       {key, key + ".html", key + "/index.html", asset, std::string("/index.html")}) {
    if (auto bytes = assets.get(candidate)) {
      std::string media_type = media_type_of(candidate, *bytes);
      return AssetAnswer{candidate, std::move(*bytes), std::move(media_type)};
    }
  }
  return std::nullopt;
}

}  // namespace quillspire_lib
