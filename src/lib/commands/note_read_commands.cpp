// Commands that read notes. Each opens its own connection; the three differ in when the key
// is loaded: get_note before its query, get_notes after preparing, get_trash_notes after the
// last row.
#include "lib/commands/note_read_commands.h"

#include "base/json_string.h"
#include "db/paths.h"
#include "notes/note_key.h"
#include "notes/note_list.h"
#include "notes/note_store.h"

namespace quillspire_lib::commands {

// Opens a fresh library connection, loads the key through it, then fetches and decrypts the one
// note by id; whatever get_note_by_id_with_decrypt answers, failure included, is returned
// unchanged.
Result<Note> get_note(AppHandle& app, int32_t id) {
  QS_TRY(connection, open_library(app));
  QS_TRY(key, get_encryption_key(app, connection));
  return get_note_by_id_with_decrypt(connection, id, key);
}

Result<OJson> get_notes(AppHandle& app, std::optional<int32_t> category_id,
                        std::optional<int32_t> tag_id, std::optional<int32_t> book_id) {
  QS_TRY(connection, open_library(app));
  // The three optional filters shape both statements, and both take the same parameter list, so
  // query.params binds the notes statement and the tags statement alike.
  const NoteListQuery query = live_note_list_query({category_id, tag_id, book_id});
  QS_TRY(notes, connection.prepare(query.notes_sql));
  QS_TRY_VOID(notes.bind_all(query.params));
  QS_TRY(tags, connection.prepare(query.tags_sql));
  QS_TRY_VOID(tags.bind_all(query.params));
  // A failure to prepare or bind either statement returns before the key is ever read.
  QS_TRY(key, get_encryption_key(app, connection));
  // Both bound statements are walked here, the notes decrypted through NoteDecryption as they are
  // written straight into JSON text rather than into a vector of Note.
  QS_TRY(text, write_listed_notes(notes, tags, NoteDecryption(key)));
  return written_json(text);
}

Result<std::vector<Note>> get_trash_notes(AppHandle& app) {
  QS_TRY(connection, open_library(app));
  // The WHERE clause is appended directly after kNoteColumns, so that text must end where a WHERE
  // may follow; the most recently deleted notes come first.
  QS_TRY(statement, connection.prepare("SELECT " + std::string(kNoteColumns) +
                                       "WHERE n.deleted_at IS NOT NULL\n"
                                       "ORDER BY n.deleted_at DESC"));
  // Rows are collected as stored, still encrypted, and decrypted in place below; the first note
  // that fails to decrypt returns its error and the whole list is dropped.
  QS_TRY(notes, collect_notes(connection, statement, keep_as_read));
  QS_TRY(key, get_encryption_key(app, connection));
  const NoteDecryption decrypt(key);
  for (Note& note : notes) QS_TRY_VOID(decrypt(note));
  return notes;
}

}  // namespace quillspire_lib::commands
