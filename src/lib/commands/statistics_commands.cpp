// Statistics commands.
#include "lib/commands/statistics_commands.h"

#include "lib/not_available.h"

namespace quillspire_lib::commands {

Result<void> record_note_action(AppHandle&, int32_t, std::string, std::optional<int32_t>) {
  return not_available("record_note_action");
}
Result<NoteStatistics> get_note_statistics(AppHandle&, std::optional<std::string>,
                                           std::optional<std::string>) {
  return not_available("get_note_statistics");
}
Result<std::vector<CategoryStatistics>> get_category_statistics(AppHandle&) {
  return not_available("get_category_statistics");
}
Result<std::vector<TagStatistics>> get_tag_statistics(AppHandle&) {
  return not_available("get_tag_statistics");
}

}  // namespace quillspire_lib::commands
