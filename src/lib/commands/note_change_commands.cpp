// Commands that change notes.
#include "lib/commands/note_change_commands.h"

#include "lib/not_available.h"

namespace quillspire_lib::commands {

Result<Note> create_note(AppHandle&, CreateNoteRequest) {
  return not_available("create_note");
}
Result<Note> update_note(AppHandle&, UpdateNoteRequest) {
  return not_available("update_note");
}
Result<void> delete_note(AppHandle&, int32_t) {
  return not_available("delete_note");
}
Result<void> restore_note(AppHandle&, int32_t) {
  return not_available("restore_note");
}
Result<void> permanently_delete_note(AppHandle&, int32_t) {
  return not_available("permanently_delete_note");
}
Result<uint32_t> cleanup_trash(AppHandle&) {
  return not_available("cleanup_trash");
}

}  // namespace quillspire_lib::commands
