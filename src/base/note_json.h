// Lists of notes written straight into their JSON text, the same bytes as the compact text of
// their JSON values (records_json.h) without building a document of every note first: a
// library's notes can be tens of megabytes of answer.
#pragma once

#include <string>
#include <vector>

#include "base/json.h"
#include "base/records.h"

namespace quillspire_lib {

// Appends one note's object: every field in the record's order, an absent `unreadable` left
// out.
void append_note_json(std::string& out, const Note& note);

// The list's answer: its text carried whole in the value (json_string.h's written_json).
OJson note_list_json(const std::vector<Note>& notes);

}  // namespace quillspire_lib
