// Note statistics and the log of note actions.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/app_handle.h"
#include "base/records.h"
#include "base/result.h"

namespace quillspire_lib::commands {

// Records one action named by `action_type` on the note of `note_id`, with an optional duration in
// seconds.
Result<void> record_note_action(AppHandle& app, int32_t note_id, std::string action_type,
                                std::optional<int32_t> duration_seconds);
// Either date bound may be absent; the answer is one NoteStatistics record, not a list.
Result<NoteStatistics> get_note_statistics(AppHandle& app, std::optional<std::string> start_date,
                                           std::optional<std::string> end_date);
// Take no filter, unlike get_note_statistics, and return one element per category or tag.
Result<std::vector<CategoryStatistics>> get_category_statistics(AppHandle& app);
Result<std::vector<TagStatistics>> get_tag_statistics(AppHandle& app);

}  // namespace quillspire_lib::commands
