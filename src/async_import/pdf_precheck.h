// The acceptance check of a PDF: its text layer must hold at least 100 characters, so that a
// scanned book is refused at once with advice instead of failing later in its book task.
#pragma once

#include <filesystem>

#include "base/result.h"

namespace quillspire_lib::async_import {

inline constexpr std::size_t kMinPdfTextChars = 100;

Result<void> check_pdf_text_layer(const std::filesystem::path& path);

}  // namespace quillspire_lib::async_import
