// Reading-unit queries: the book's units and segment scoring traces, each on its own
// connection.
#include "lib/commands/reading_unit_commands.h"

#include "db/paths.h"
#include "reading_unit/store.h"

namespace quillspire_lib::commands {

Result<std::vector<reading_unit::DebugSegmentScore>> get_debug_data(AppHandle& app,
                                                                    int32_t book_id) {
  QS_TRY(conn, open_library(app));
  return reading_unit::read_debug_scores(conn, book_id);
}

Result<std::vector<reading_unit::ReadingUnit>> get_reading_units(AppHandle& app, int32_t book_id) {
  QS_TRY(conn, open_library(app));
  return reading_unit::read_reading_units(conn, book_id);
}

}  // namespace quillspire_lib::commands
