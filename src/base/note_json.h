// Lists of notes written straight into their JSON text, the same bytes as the compact text of
// their JSON values (records_json.h) without building a document of every note first: a
// library's notes can be tens of megabytes of answer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "base/records.h"

namespace quillspire_lib {

// Appends one note's object: every field in the record's order, an absent `unreadable` left
// out.
void append_note_json(std::string& out, const Note& note);

// A note's fields but its tags, as views of texts that lie elsewhere: for a list written
// straight from the rows it is read from.
struct NoteFieldsView {
  int32_t id = 0;
  std::string_view title;
  std::optional<std::string_view> content;
  std::optional<int32_t> category_id;
  std::optional<std::string_view> category_name;
  std::optional<int32_t> book_id;
  std::optional<int32_t> chapter_index;
  std::optional<std::string_view> highlighted_text;
  std::optional<std::string_view> annotation_type;
  std::string_view created_at;
  std::string_view updated_at;
  std::optional<std::string_view> deleted_at;
  std::optional<std::string_view> unreadable;
};

// append_note_json in three parts, for a writer that meets a note's tags one at a time: the
// object up to its list of tags opened, each tag (a comma before all but the first), and the
// rest from the list's end.
void append_note_before_tags(std::string& out, const NoteFieldsView& note);
void append_listed_tag(std::string& out, bool first, int32_t id, std::string_view name,
                       const std::optional<std::string_view>& color);
void append_note_after_tags(std::string& out, const NoteFieldsView& note);

// The list's answer: its text carried whole in the value (json_string.h's written_json).
OJson note_list_json(const std::vector<Note>& notes);

}  // namespace quillspire_lib
