// The note search command.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/app_handle.h"
#include "base/records.h"
#include "base/result.h"

namespace quillspire_lib::commands {

Result<std::vector<Note>> search_notes(AppHandle& app, SearchNotesRequest request);

}  // namespace quillspire_lib::commands
