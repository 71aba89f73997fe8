// What an EPUB package gives its book's row at completion: title, creator and cover.
#pragma once

#include <filesystem>
#include <optional>

#include "async_import/book_store.h"

namespace quillspire_lib::async_import {

// For a file whose extension is exactly "epub" (case included) and whose package opens: the
// first title (else the file stem, else "未知书籍"), the first creator (else "未知作者") and
// the cover image as a "data:image/png;base64," URL, whatever its format. No value otherwise.
std::optional<BookMetadata> read_epub_metadata(const std::filesystem::path& path);

}  // namespace quillspire_lib::async_import
