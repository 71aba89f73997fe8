// The note search command.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lib/app_handle.h"
#include "lib/records.h"
#include "lib/result.h"

namespace quillspire_lib::commands {

Result<std::vector<Note>> search_notes(AppHandle& app, SearchNotesRequest request);

}  // namespace quillspire_lib::commands
