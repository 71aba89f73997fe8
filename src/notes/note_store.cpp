// Note and tag row reading and the single-note loader.
#include "notes/note_store.h"

#include <string>

#include "notes/note_key.h"

namespace quillspire_lib {

// Reads rows in kNoteColumns' layout into Note records and tag rows into Tag records, and loads
// one note by id. The single-note load runs the note query, attaches the note's tags through a
// freshly prepared NoteTagQuery, then decrypts content and highlighted text in place. The column
// indexes here follow kNoteColumns' order (0 id through 11 category_name), so changing that list
// means changing these indexes. A column whose typed read fails, such as a NULL title, fails the
// whole row.
Result<Note> read_note_row(const db::Statement& row) {
  Note note;
  QS_TRY(id, row.get_i32(0));
  QS_TRY(title, row.get_text(1));
  QS_TRY(content, row.get_opt_text(2));
  QS_TRY(category_id, row.get_opt_i32(3));
  QS_TRY(book_id, row.get_opt_i32(4));
  QS_TRY(chapter_index, row.get_opt_i32(5));
  QS_TRY(highlighted_text, row.get_opt_text(6));
  QS_TRY(annotation_type, row.get_opt_text(7));
  QS_TRY(created_at, row.get_text(8));
  QS_TRY(updated_at, row.get_text(9));
  QS_TRY(deleted_at, row.get_opt_text(10));
  QS_TRY(category_name, row.get_opt_text(11));
  note.id = id;
  note.title = std::move(title);
  note.content = std::move(content);
  note.category_id = category_id;
  note.category_name = std::move(category_name);
  note.book_id = book_id;
  note.chapter_index = chapter_index;
  note.highlighted_text = std::move(highlighted_text);
  note.annotation_type = std::move(annotation_type);
  note.created_at = std::move(created_at);
  note.updated_at = std::move(updated_at);
  note.deleted_at = std::move(deleted_at);
  return note;
}

Result<Tag> read_tag_row(const db::Statement& row) {
  QS_TRY(id, row.get_i32(0));
  QS_TRY(name, row.get_text(1));
  QS_TRY(color, row.get_opt_text(2));
  return Tag{id, std::move(name), std::move(color)};
}

Result<NoteTagQuery> NoteTagQuery::prepare(db::Connection& connection) {
  auto statement = connection.prepare(
      "SELECT t.id, t.name, t.color FROM tags t\n"
      "INNER JOIN note_tags nt ON t.id = nt.tag_id\n"
      "WHERE nt.note_id = ?1");
  if (!statement) return statement.take_error();
  return NoteTagQuery(std::move(statement).value());
}

Result<std::vector<Tag>> NoteTagQuery::tags_of(int32_t note_id) {
  // Returns the statement to its start before binding, so each call reruns it for a new note id
  // after an earlier call has stepped it to its end.
  statement_.reset();
  QS_TRY_VOID(statement_.bind(1, db::Value::of(note_id)));
  std::vector<Tag> tags;
  while (true) {
    QS_TRY(has_row, statement_.step());
    if (!has_row) break;
    QS_TRY(tag, read_tag_row(statement_));
    tags.push_back(std::move(tag));
  }
  return tags;
}

Result<Note> get_note_by_id_with_decrypt(db::Connection& connection, int32_t id,
                                         const encryption::Key& key) {
  // kNoteColumns ends with a newline after the category join, so the condition can follow it
  // directly.
  const std::string sql = "SELECT " + std::string(kNoteColumns) + "WHERE n.id = ?1";
  auto note = db::query_row(connection, sql, {db::Value::of(id)}, read_note_row);
  if (!note) return err("获取笔记失败: " + note.error());
  QS_TRY(tag_query, NoteTagQuery::prepare(connection));
  QS_TRY(tags, tag_query.tags_of(id));
  note->tags = std::move(tags);
  // Runs after the tags are attached, and only touches the two text fields.
  QS_TRY_VOID(decrypt_note_content(*note, key));
  return std::move(note).value();
}

}  // namespace quillspire_lib
