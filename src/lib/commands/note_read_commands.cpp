// Commands that read notes.
#include "lib/commands/note_read_commands.h"

#include "lib/not_available.h"

namespace quillspire_lib::commands {

Result<Note> get_note(AppHandle&, int32_t) {
  return not_available("get_note");
}
Result<std::vector<Note>> get_notes(AppHandle&, std::optional<int32_t>, std::optional<int32_t>) {
  return not_available("get_notes");
}
Result<std::vector<Note>> get_trash_notes(AppHandle&) {
  return not_available("get_trash_notes");
}

}  // namespace quillspire_lib::commands
