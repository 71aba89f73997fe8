// Commands that read notes. Each opens its own connection; the three differ in when the key
// is loaded: get_note before its query, get_notes after preparing, get_trash_notes after the
// last row.
#include "lib/commands/note_read_commands.h"

#include "db/paths.h"
#include "notes/note_key.h"
#include "notes/note_store.h"

namespace quillspire_lib::commands {

Result<Note> get_note(AppHandle& app, int32_t id) {
  QS_TRY(connection, open_library(app));
  QS_TRY(key, get_encryption_key(app, connection));
  return get_note_by_id_with_decrypt(connection, id, key);
}

Result<std::vector<Note>> get_notes(AppHandle& app, std::optional<int32_t> category_id,
                                    std::optional<int32_t> tag_id, std::optional<int32_t> book_id) {
  QS_TRY(connection, open_library(app));
  // One book's notes are found through the book's index and sorted: a '+' keeps the other
  // indexes, which would read every note of the library (or of a category) in order, out of
  // the planner's choice.
  const std::string_view unindexed = book_id ? "+" : "";
  std::string sql = "SELECT " + std::string(kNoteColumns) + "WHERE " + std::string(unindexed) +
                    "n.deleted_at IS NULL";
  std::vector<db::Value> params;
  if (category_id) {
    sql += " AND " + std::string(unindexed) + "n.category_id = ?";
    params.push_back(db::Value::of(*category_id));
  }
  if (tag_id) {
    sql += " AND n.id IN (SELECT note_id FROM note_tags WHERE tag_id = ?)";
    params.push_back(db::Value::of(*tag_id));
  }
  if (book_id) {
    sql += " AND n.book_id = ?";
    params.push_back(db::Value::of(*book_id));
  }
  // Notes made in the same second in the order they were made: the order of the live notes
  // index, so no sort unless one book's notes are asked for.
  sql += " ORDER BY n.created_at DESC, n.id";
  QS_TRY(statement, connection.prepare(sql));
  QS_TRY_VOID(statement.bind_all(params));
  QS_TRY(key, get_encryption_key(app, connection));
  const NoteDecryption decrypt(key);
  return collect_notes(connection, statement, [&](Note& note) { return decrypt(note); });
}

Result<std::vector<Note>> get_trash_notes(AppHandle& app) {
  QS_TRY(connection, open_library(app));
  QS_TRY(statement, connection.prepare("SELECT " + std::string(kNoteColumns) +
                                       "WHERE n.deleted_at IS NOT NULL\n"
                                       "ORDER BY n.deleted_at DESC"));
  QS_TRY(notes, collect_notes(connection, statement, keep_as_read));
  QS_TRY(key, get_encryption_key(app, connection));
  const NoteDecryption decrypt(key);
  for (Note& note : notes) QS_TRY_VOID(decrypt(note));
  return notes;
}

}  // namespace quillspire_lib::commands
