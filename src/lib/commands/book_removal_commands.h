// Book removal: one book with its asset directory, and asset directories no book owns.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/app_handle.h"
#include "base/records.h"
#include "base/result.h"

namespace quillspire_lib::commands {

// The refusal of a book whose import is under way.
inline constexpr const char* kBookBeingImportedText = "书籍正在导入，导入结束后才能删除";

Result<void> remove_book(AppHandle& app, int32_t id);
Result<uint32_t> cleanup_orphaned_assets(AppHandle& app);

}  // namespace quillspire_lib::commands
