// The live note list (get_notes): the statement of its notes and the one of all their tags, read
// in step, and its JSON text written straight from their rows. A list of thousands of notes
// asked each note's tags in a statement of their own, a third of its cost.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"
#include "db/connection.h"
#include "notes/note_key.h"

namespace quillspire_lib {

struct NoteListFilter {
  std::optional<int32_t> category_id;
  std::optional<int32_t> tag_id;
  std::optional<int32_t> book_id;
};

// Two statements of the same notes in the same order, with the same parameters: the notes'
// columns, and their tags (a row for each, in the order of their ids, one row with no tag for a
// note without: the note's id, then the tag's id, name and colour). A tag joined beside the
// note's own columns made SQLite read the note's texts again for each tag's row: 200 copies of
// the megabyte of a note with 200 tags.
struct NoteListQuery {
  std::string notes_sql;
  std::string tags_sql;
  std::vector<db::Value> params;
};

// The live notes of the filter newest first (notes made in the same second in the order they
// were made).
NoteListQuery live_note_list_query(const NoteListFilter& filter);

// Steps `notes` and `tags` (of live_note_list_query, bound) to the end and writes the list's
// JSON text, the same bytes as note_list_json of the notes read and decrypted one by one: each
// note checked as read_note_row checks it and its texts read through `decrypt`, then given the
// tags of its rows. Nothing is built per note but its text: a list of 10,000 notes was 4 MB of
// records and their strings before its text. The first failure fails all.
Result<std::string> write_listed_notes(db::Statement& notes, db::Statement& tags,
                                       const NoteDecryption& decrypt);

}  // namespace quillspire_lib
