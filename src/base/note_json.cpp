// The note list writer.
#include "base/note_json.h"

#include <charconv>
#include <iterator>
#include <optional>

#include "base/json_string.h"

namespace quillspire_lib {

namespace {

// Twelve characters hold the longest `int32_t` text, "-2147483648", which has 11. `to_chars`
// writes no terminator, so only up to `written.ptr` is appended.
void append_number(std::string& out, int32_t number) {
  char digits[12];
  const auto written = std::to_chars(std::begin(digits), std::end(digits), number);
  out.append(digits, written.ptr);
}

// An absent number is written as null, the same form `to_json_value` gives an empty optional.
void append_number(std::string& out, const std::optional<int32_t>& number) {
  if (number) {
    append_number(out, *number);
  } else {
    out += "null";
  }
}

// A present text goes through `append_json_text`, so malformed UTF-8 comes out as the library
// writes it. An absent one is written as null.
void append_text(std::string& out, const std::optional<std::string_view>& text) {
  if (text) {
    append_json_text(out, *text);
  } else {
    out += "null";
  }
}

// The view points into the note's own string, so it is valid only while that note lives and is
// unchanged.
std::optional<std::string_view> view_of(const std::optional<std::string>& text) {
  return text ? std::optional<std::string_view>(*text) : std::nullopt;
}

}  // namespace

// Writes the keys in the order of `RecordFields<Note>` and `to_json_value(Note)`. It leaves the
// "tags" array open, so the caller must follow with zero or more `append_listed_tag` calls and
// then `append_note_after_tags`.
void append_note_before_tags(std::string& out, const NoteFieldsView& note) {
  out.append(R"({"id":)");
  append_number(out, note.id);
  out.append(R"(,"title":)");
  append_json_text(out, note.title);
  out.append(R"(,"content":)");
  append_text(out, note.content);
  out.append(R"(,"category_id":)");
  append_number(out, note.category_id);
  out.append(R"(,"category_name":)");
  append_text(out, note.category_name);
  out.append(R"(,"book_id":)");
  append_number(out, note.book_id);
  out.append(R"(,"chapter_index":)");
  append_number(out, note.chapter_index);
  out.append(R"(,"highlighted_text":)");
  append_text(out, note.highlighted_text);
  out.append(R"(,"annotation_type":)");
  append_text(out, note.annotation_type);
  out.append(R"(,"tags":[)");
}

// `first` is true only for a note's first tag. Every later tag gets a comma in front, so a note
// with no tags leaves "[]".
void append_listed_tag(std::string& out, bool first, int32_t id, std::string_view name,
                       const std::optional<std::string_view>& color) {
  if (!first) out += ',';
  out.append(R"({"id":)");
  append_number(out, id);
  out.append(R"(,"name":)");
  append_json_text(out, name);
  out.append(R"(,"color":)");
  append_text(out, color);
  out += '}';
}

// Closes the tags array first. `unreadable` is written only when present, as the `OmitWhenAbsent`
// field and `to_json_value(Note)` do, while the other absent texts are written as null.
void append_note_after_tags(std::string& out, const NoteFieldsView& note) {
  out.append(R"(],"created_at":)");
  append_json_text(out, note.created_at);
  out.append(R"(,"updated_at":)");
  append_json_text(out, note.updated_at);
  out.append(R"(,"deleted_at":)");
  append_text(out, note.deleted_at);
  if (note.unreadable) {
    out.append(R"(,"unreadable":)");
    append_json_text(out, *note.unreadable);
  }
  out += '}';
}

void append_note_json(std::string& out, const Note& note) {
  // Views of the note's texts, not copies. They are used only within this call, while `note` is
  // alive.
  const NoteFieldsView fields{note.id,
                              note.title,
                              view_of(note.content),
                              note.category_id,
                              view_of(note.category_name),
                              note.book_id,
                              note.chapter_index,
                              view_of(note.highlighted_text),
                              view_of(note.annotation_type),
                              note.created_at,
                              note.updated_at,
                              view_of(note.deleted_at),
                              view_of(note.unreadable)};
  append_note_before_tags(out, fields);
  for (std::size_t i = 0; i < note.tags.size(); ++i) {
    const Tag& tag = note.tags[i];
    // `i == 0` marks the first tag, so the commas come out right whatever the count.
    append_listed_tag(out, i == 0, tag.id, tag.name, view_of(tag.color));
  }
  append_note_after_tags(out, fields);
}

OJson note_list_json(const std::vector<Note>& notes) {
  std::string out;
  // Roughly the texts and the keys, so that the buffer grows a few times at most.
  std::size_t estimate = 2;
  for (const Note& note : notes) {
    // A note with a 10-byte title, 100 bytes of content and no highlight adds 370. The 260 covers
    // the keys and short fields, and the starting 2 covers the brackets.
    estimate += 260 + note.title.size() + (note.content ? note.content->size() : 0) +
                (note.highlighted_text ? note.highlighted_text->size() : 0);
  }
  out.reserve(estimate);
  out += '[';
  for (std::size_t i = 0; i < notes.size(); ++i) {
    if (i > 0) out += ',';
    append_note_json(out, notes[i]);
  }
  out += ']';
  // The finished text is carried as a `written_json` value. `append_json_value` copies it as it
  // is, but the library's own writer would show bytes, so a caller needing a document uses
  // `read_written_json`.
  return written_json(out);
}

}  // namespace quillspire_lib
