// The asset server over a table built from tests/shell/fixtures/dist by the same build step
// as the program's own: key lookup with its fallbacks, media types, byte-equal answers, and
// streams that do not decode treated as missing files.
#include "shell/common/asset_server.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "support/test_support.h"

namespace quillspire_lib {
// Entries of the table built from tests/shell/fixtures/dist, used here in place of the program's
// own table.
std::span<const EmbeddedFile> test_front_end_files();
}

namespace {

using namespace quillspire_lib;
using quillspire_test::source_dir;

// Reads the whole file as bytes. A file that cannot be opened gives an empty vector.
std::vector<uint8_t> file_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::filesystem::path fixture_dist() {
  return source_dir() / "tests/shell/fixtures/dist";
}

// A request path, the table key it should be answered with, and the media type it should carry.
struct LookupCase {
  const char* request;
  const char* key;
  const char* media_type;
};

TEST(AssetServer, AnswersEachRequestPathWithTheFileItFallsBackTo) {
  const EmbeddedAssets assets(test_front_end_files());
  // An empty or root request gives the page. A path without an extension tries ".html" and then
  // "/index.html", and percent escapes are decoded, %2F included. Backslashes act as separators, a
  // missing leading slash is supplied, and a dotless ".dat" is typed by its content. Under
  // /library the part from "assets/" on names the file. Unknown paths, missing assets and a bad
  // escape like %zz fall back to the page.
  const LookupCase cases[] = {
      {"/", "/index.html", "text/html"},
      {"", "/index.html", "text/html"},
      {"/index.html", "/index.html", "text/html"},
      {"/assets/app-x1.js", "/assets/app-x1.js", "text/javascript"},
      {"/assets/style-x1.css", "/assets/style-x1.css", "text/css"},
      {"/icon.svg", "/icon.svg", "image/svg+xml"},
      {"/about", "/about.html", "text/html"},
      {"/docs", "/docs/index.html", "text/html"},
      {"/docs/", "/docs/index.html", "text/html"},
      {"/notes/read%20me.txt", "/notes/read me.txt", "text/plain"},
      {"/assets%2Fapp-x1.js", "/assets/app-x1.js", "text/javascript"},
      {"assets\\style-x1.css", "/assets/style-x1.css", "text/css"},
      {"/pixel.dat", "/pixel.dat", "image/png"},
      {"/noise.bin", "/noise.bin", "application/octet-stream"},
      {"/library/book/3", "/index.html", "text/html"},
      {"/library/some/path", "/index.html", "text/html"},
      {"/library/some/assets/app-x1.js", "/assets/app-x1.js", "text/javascript"},
      {"/library/some/assets/style-x1.css", "/assets/style-x1.css", "text/css"},
      {"/library/some/assets/missing.js", "/index.html", "text/html"},
      {"/assets/missing.js", "/index.html", "text/html"},
      {"/%zz", "/index.html", "text/html"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.request);
    auto answer = serve_asset(assets, c.request);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->key, c.key);
    EXPECT_EQ(answer->media_type, c.media_type);
    // Drops the key's leading slash to find the fixture on disk, so the body must equal the source
    // file byte for byte.
    EXPECT_EQ(answer->body, file_bytes(fixture_dist() / std::string(c.key).substr(1)));
  }
}

TEST(AssetServer, RecognisesContentBeforeTheExtensionExceptForSvg) {
  const auto bytes = [](std::string_view text) {
    return std::vector<uint8_t>(text.begin(), text.end());
  };
  struct Case {
    const char* key;
    std::string_view content;
    const char* media_type;
  };
  using namespace std::string_view_literals;
  // A signature in the content wins over the extension, even after leading blanks or in upper
  // case. The exception is ".svg", which stays image/svg+xml even with an HTML doctype. Content
  // with no signature, or no content at all, keeps the extension's type. With no extension and no
  // signature the type is application/octet-stream.
  const Case cases[] = {
      {"/page.txt", "  <!DOCTYPE HTML><p>", "text/html"},
      {"/image.bin", "GIF89a...", "image/gif"},
      {"/image.css", "RIFF\x10\0\0\0WEBPVP8 "sv, "image/webp"},
      {"/drawing.svg", "<!doctype html>", "image/svg+xml"},
      {"/app.js", "console.log(1)", "text/javascript"},
      {"/blank.js", "", "text/javascript"},
      {"/zeros", "\0\0\0\0\0"sv, "application/octet-stream"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(media_type_of(c.key, bytes(c.content)), c.media_type);
  }
}

// The fixture table's entries with one stream replaced.
class DamagedTable {
 public:
  // Copies every entry. The one whose key matches gets its compressed data set from stream_, and
  // its raw size shifted by size_change through a signed type, so -1 shrinks it.
  DamagedTable(std::string_view key, std::vector<uint8_t> stream, std::ptrdiff_t size_change = 0)
      : stream_(std::move(stream)) {
    for (const auto& file : test_front_end_files()) {
      EmbeddedFile copy = file;
      if (file.key == key) {
        copy.compressed = stream_;
        copy.raw_size =
            static_cast<std::size_t>(static_cast<std::ptrdiff_t>(file.raw_size) + size_change);
      }
      files_.push_back(copy);
    }
  }
  // Each call builds a new EmbeddedAssets over the copied entries.
  EmbeddedAssets assets() const { return EmbeddedAssets(files_); }

 private:
  std::vector<uint8_t> stream_;
  std::vector<EmbeddedFile> files_;
};

// The compressed stream of the entry with this key, or an empty vector if no entry has it.
std::vector<uint8_t> stream_of(std::string_view key) {
  for (const auto& file : test_front_end_files()) {
    if (file.key == key) return {file.compressed.begin(), file.compressed.end()};
  }
  return {};
}

TEST(AssetServer, TreatsAStreamThatDoesNotDecodeAsAMissingFile) {
  const std::string key = "/noise.bin";
  const std::vector<uint8_t> good = stream_of(key);
  // The appended byte then follows more than 8192 bytes of valid stream, and the halved stream
  // still keeps more than 4096.
  ASSERT_GT(good.size(), 8192u);  // spans several work buffers
  std::vector<uint8_t> truncated(good.begin(), good.begin() + good.size() / 2);
  std::vector<uint8_t> trailing = good;
  trailing.push_back(0x00);
  struct Case {
    const char* what;
    std::vector<uint8_t> stream;
    std::ptrdiff_t size_change;
  };
  // Each form of damage must make the file undecodable: foreign bytes, nothing, a cut stream, data
  // after the end, and a declared size one below or above the true one.
  const Case cases[] = {
      {"garbage", {0xFF, 0xFF, 0xFF, 0xFF, 0x13, 0x37}, 0},
      {"empty", {}, 0},
      {"truncated", truncated, 0},
      {"bytes after the stream", trailing, 0},
      {"raw size too small", good, -1},
      {"raw size too large", good, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DamagedTable table(key, c.stream, c.size_change);
    const EmbeddedAssets assets = table.assets();
    // A damaged entry reads as absent, so serving it takes the same fallback as a missing file.
    EXPECT_FALSE(assets.get(key).has_value());
    auto answer = serve_asset(assets, key);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->key, "/index.html");
  }
  // The same replacement made with the intact stream and an unchanged size still decodes to the
  // file on disk. The failures above therefore come from the damage alone.
  DamagedTable intact(key, good);
  EXPECT_EQ(intact.assets().get(key), file_bytes(fixture_dist() / "noise.bin"));
}

TEST(AssetServer, AnswersNothingWhenEvenThePageIsMissing) {
  DamagedTable table("/index.html", {0x01, 0x02});
  // Once the page itself fails to decode, there is nothing to fall back to, and the same holds for
  // an empty table.
  EXPECT_FALSE(serve_asset(table.assets(), "/nowhere").has_value());
  EXPECT_FALSE(serve_asset(EmbeddedAssets(), "/").has_value());
}

// Checks the program's real table against the front-end build directory fixed at build time.
TEST(AssetServer, TheProgramsTableHoldsTheFrontEndBuildByteForByte) {
  const std::filesystem::path dist = QUILLSPIRE_FRONTEND_DIST;
  const EmbeddedAssets assets(front_end_files());
  if (assets.files().empty()) GTEST_SKIP() << "built without a front end";
  std::size_t files_in_dist = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dist)) {
    if (!entry.is_regular_file()) continue;
    ++files_in_dist;
    // A table key is a slash followed by the path relative to the build directory, written with
    // forward slashes.
    const std::string key = "/" + entry.path().lexically_relative(dist).generic_string();
    SCOPED_TRACE(key);
    EXPECT_EQ(assets.get(key), file_bytes(entry.path()));
  }
  // Equal counts mean the table holds no entry beyond the build's regular files.
  EXPECT_EQ(assets.files().size(), files_in_dist);
  auto page = serve_asset(assets, "/");
  ASSERT_TRUE(page.has_value());
  EXPECT_EQ(page->media_type, "text/html");
  const std::string html(page->body.begin(), page->body.end());
  // The served page must not carry a Content-Security-Policy or any nonce attribute.
  EXPECT_EQ(html.find("Content-Security-Policy"), std::string::npos);
  EXPECT_EQ(html.find("nonce="), std::string::npos);
}

}  // namespace
