// Reading the tables reading_units and debug_segment_scores of one book. No part of the
// program writes them; a database filled by other means is read strictly, row by row.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "db/connection.h"
#include "reading_unit/types.h"

namespace quillspire_lib::reading_unit {

// Exactly "frontmatter", "body" or "backmatter"; no value for every other text.
std::optional<ContentType> content_type_from_stored(std::string_view text);
// "new" (the stored form the table admits) and "createnew" start a new unit; all else merges.
MergeDecision merge_decision_from_stored(std::string_view text);

// Ordered by start_block_id.
Result<std::vector<ReadingUnit>> read_reading_units(db::Connection& conn, int32_t book_id);
// Ordered by the text of segment_id.
Result<std::vector<DebugSegmentScore>> read_debug_scores(db::Connection& conn, int32_t book_id);

}  // namespace quillspire_lib::reading_unit
