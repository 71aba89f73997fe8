// Reading-unit queries.
#include "lib/commands/reading_unit_commands.h"

#include "lib/not_available.h"

namespace quillspire_lib::commands {

Result<std::vector<reading_unit::DebugSegmentScore>> get_debug_data(AppHandle&, int32_t) {
  return not_available("get_debug_data");
}
Result<std::vector<reading_unit::ReadingUnit>> get_reading_units(AppHandle&, int32_t) {
  return not_available("get_reading_units");
}

}  // namespace quillspire_lib::commands
