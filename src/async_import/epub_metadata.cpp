// Stand-in until the EPUB package reader lands: no package opens, so every book completes
// with the row of any other format.
#include "async_import/epub_metadata.h"

namespace quillspire_lib::async_import {

std::optional<BookMetadata> read_epub_metadata(const std::filesystem::path&) {
  return std::nullopt;
}

}  // namespace quillspire_lib::async_import
