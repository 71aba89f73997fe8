// What an EPUB package gives its book's row at completion: title, creator and cover.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>

#include "async_import/book_store.h"

namespace quillspire_lib::async_import {

// The largest cover image kept in a book's row. The library list carries every book's cover,
// so one cover must not make it large; a larger image is dropped, with the import's warning.
inline constexpr std::size_t kMaxCoverBytes = 2u << 20;

// For a file whose extension is exactly "epub" (case included) and whose package opens: the
// first title (else the file stem, else "未知书籍"), the first creator (else "未知作者") and
// the cover image as a "data:image/png;base64," URL, whatever its format, when it is at most
// kMaxCoverBytes (else a warning says it was dropped). No value otherwise.
std::optional<BookMetadata> read_epub_metadata(const std::filesystem::path& path);

// The length of the data URL of a kMaxCoverBytes image, the longest a kept cover has.
std::size_t max_cover_data_url_length();

}  // namespace quillspire_lib::async_import
