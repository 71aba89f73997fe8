// Commands that change notes: create, update, move to and from the trash, delete, purge.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/app_handle.h"
#include "base/records.h"
#include "base/result.h"

namespace quillspire_lib::commands {

// The category id of `update_note` that leaves the note without a category.
inline constexpr int32_t kNoCategory = 0;

Result<Note> create_note(AppHandle& app, CreateNoteRequest request);
Result<Note> update_note(AppHandle& app, UpdateNoteRequest request);
Result<void> delete_note(AppHandle& app, int32_t id);
Result<void> restore_note(AppHandle& app, int32_t id);
Result<void> permanently_delete_note(AppHandle& app, int32_t id);
Result<uint32_t> cleanup_trash(AppHandle& app);

}  // namespace quillspire_lib::commands
