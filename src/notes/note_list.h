// The live note list (get_notes): its one statement, which joins each note's tags in beside its
// columns, and its JSON text written straight from the rows. A list of thousands of notes asked
// each note's tags in a statement of their own, a third of its cost.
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

struct NoteListQuery {
  std::string sql;
  std::vector<db::Value> params;
};

// The live notes of the filter newest first (notes made in the same second in the order they
// were made), a row for each of a note's tags in the order of their ids (one row with no tag
// for a note without): the note columns, then the tag's id, name and colour.
NoteListQuery live_note_list_query(const NoteListFilter& filter);

// Steps `statement` (of live_note_list_query) to the end and writes the list's JSON text, the
// same bytes as note_list_json of the notes read and decrypted one by one: each note from its
// first row, checked as read_note_row checks it and its texts read through `decrypt`, then the
// tags of its rows. Nothing is built per note but its text: a list of 10,000 notes was 4 MB of
// records and their strings before its text. The first failure fails all.
Result<std::string> write_listed_notes(db::Statement& statement, const NoteDecryption& decrypt);

}  // namespace quillspire_lib
