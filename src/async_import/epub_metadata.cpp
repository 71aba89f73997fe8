// The EPUB package's part of a completed book row.
#include "async_import/epub_metadata.h"

#include <span>
#include <string>
#include <string_view>

#include "async_import/book_names.h"
#include "encryption/base64.h"
#include "parser/epub/epub_package.h"
#include "parser/mod.h"

namespace quillspire_lib::async_import {

namespace {
constexpr const char* kCoverPrefix = "data:image/png;base64,";
}  // namespace

std::optional<BookMetadata> read_epub_metadata(const std::filesystem::path& path) {
  // Exactly "epub": a Book.Epub gets its chapters but keeps the row of acceptance.
  if (parser::file_extension(path) != "epub") return std::nullopt;
  auto package = parser::read_epub_metadata(path);
  if (!package) return std::nullopt;
  BookMetadata metadata;
  metadata.title = package->title.value_or(file_stem_title(path));
  metadata.author = package->creator.value_or(kUnknownAuthor);
  if (package->cover_image && package->cover_image->size() > kMaxCoverBytes) {
    metadata.warning = "封面图片过大（" + std::to_string(package->cover_image->size()) +
                       " 字节，最多 " + std::to_string(kMaxCoverBytes) + " 字节），未保存";
  } else if (package->cover_image) {
    // Labelled PNG whatever the image is; browsers sniff the real type.
    const std::string& bytes = *package->cover_image;
    metadata.cover_data_url =
        kCoverPrefix + encryption::base64_encode(std::span<const uint8_t>(
                           reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  }
  return metadata;
}

std::size_t max_cover_data_url_length() {
  return std::string_view(kCoverPrefix).size() + (kMaxCoverBytes + 2) / 3 * 4;
}

}  // namespace quillspire_lib::async_import
