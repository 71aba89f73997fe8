// Loading notes: the column list every note reader selects, the reading of a note row and of
// a tag row, the per-note tag query, and one note by id with its category name and tags,
// decrypted.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "base/records.h"
#include "base/result.h"
#include "db/connection.h"
#include "encryption/encryption.h"

namespace quillspire_lib {

// The twelve note columns with the category name joined in, from "n.id" to the join; a
// reader puts "SELECT " (or "SELECT DISTINCT ") before it and its condition after it.
inline constexpr std::string_view kNoteColumns =
    "n.id, n.title, n.content, n.category_id, n.book_id, n.chapter_index, \n"
    "n.highlighted_text, n.annotation_type, n.created_at, n.updated_at, n.deleted_at, "
    "c.name as category_name\n"
    "FROM notes n\n"
    "LEFT JOIN categories c ON n.category_id = c.id\n";

// A row of those columns as a Note with no tags; a value that does not fit its field fails.
Result<Note> read_note_row(const db::Statement& row);

// A row of (id, name, color) of tags or categories.
Result<Tag> read_tag_row(const db::Statement& row);

// The tags of one note, in the order the database gives them. Prepared once and run for
// each note of a list.
class NoteTagQuery {
 public:
  static Result<NoteTagQuery> prepare(db::Connection& connection);
  Result<std::vector<Tag>> tags_of(int32_t note_id);

 private:
  explicit NoteTagQuery(db::Statement statement) : statement_(std::move(statement)) {}
  db::Statement statement_;
};

// Steps `statement` (of the note columns) to the end: each row read as a note, handed to
// `each` (which may change it or fail), then given its tags. The first failure fails all.
template <class EachNote>
Result<std::vector<Note>> collect_notes(db::Connection& connection, db::Statement& statement,
                                        EachNote&& each) {
  QS_TRY(tag_query, NoteTagQuery::prepare(connection));
  std::vector<Note> notes;
  while (true) {
    QS_TRY(has_row, statement.step());
    if (!has_row) break;
    QS_TRY(note, read_note_row(statement));
    QS_TRY_VOID(each(note));
    QS_TRY(tags, tag_query.tags_of(note.id));
    note.tags = std::move(tags);
    notes.push_back(std::move(note));
  }
  return notes;
}

// The `each` of collect_notes that leaves the note as it was read.
inline Result<void> keep_as_read(Note&) {
  return {};
}

// Failure of the note query: "获取笔记失败: " + the database error; of the tag query: the
// database error alone.
Result<Note> get_note_by_id_with_decrypt(db::Connection& connection, int32_t id,
                                         const encryption::Key& key);

}  // namespace quillspire_lib
