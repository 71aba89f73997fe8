// Commands that read notes: one note, the live notes (of one category, tag or book, or all),
// the trash.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/app_handle.h"
#include "base/json.h"
#include "base/records.h"
#include "base/result.h"

namespace quillspire_lib::commands {

Result<Note> get_note(AppHandle& app, int32_t id);
// The live notes' list, written as its JSON text (a library's notes are megabytes).
Result<OJson> get_notes(AppHandle& app, std::optional<int32_t> category_id,
                        std::optional<int32_t> tag_id, std::optional<int32_t> book_id);
Result<std::vector<Note>> get_trash_notes(AppHandle& app);

}  // namespace quillspire_lib::commands
