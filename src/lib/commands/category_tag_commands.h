// Categories and tags: listing, creating and repairing them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/app_handle.h"
#include "base/records.h"
#include "base/result.h"

namespace quillspire_lib::commands {

// Checks the note key before listing; answers ordered by id.
Result<std::vector<Category>> get_categories(AppHandle& app);
Result<std::vector<Tag>> get_tags(AppHandle& app);
// Reads the inserted row back by its rowid; insert failures carry a prefixed message.
Result<Tag> create_tag(AppHandle& app, std::string name, std::optional<std::string> color);
Result<std::string> debug_get_all_tags(AppHandle& app);
// Renames ids 1–4, then deletes later rows bearing those names.
Result<std::string> cleanup_duplicate_categories(AppHandle& app);

}  // namespace quillspire_lib::commands
