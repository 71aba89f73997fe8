// The two import commands: a book file picked in the dialog or given by its path.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/app_handle.h"
#include "base/records.h"
#include "base/result.h"

namespace quillspire_lib::commands {

Result<std::string> upload_epub_file(AppHandle& app);
Result<int32_t> import_book(AppHandle& app, std::string file_path);

}  // namespace quillspire_lib::commands
