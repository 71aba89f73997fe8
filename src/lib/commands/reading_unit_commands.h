// Queries of the reading-unit tables.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/app_handle.h"
#include "base/records.h"
#include "base/result.h"
#include "reading_unit/types.h"

namespace quillspire_lib::commands {

// Reads the book's segment scoring traces on a fresh library connection, answering what
// reading_unit::read_debug_scores returns.
Result<std::vector<reading_unit::DebugSegmentScore>> get_debug_data(AppHandle& app,
                                                                    int32_t book_id);
// Reads the book's reading units the same way, through reading_unit::read_reading_units.
Result<std::vector<reading_unit::ReadingUnit>> get_reading_units(AppHandle& app, int32_t book_id);

}  // namespace quillspire_lib::commands
