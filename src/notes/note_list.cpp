// The live note list's statement and its writer.
#include "notes/note_list.h"

#include <atomic>
#include <cstddef>
#include <optional>
#include <string_view>

#include "base/note_json.h"
#include "notes/note_store.h"

namespace quillspire_lib {

namespace {

// The tags of the listed notes: a note without tags still gives its one row, and a link to a
// tag that no longer exists gives no tag (as the single note's tag query joins them).
constexpr std::string_view kTagsJoined =
    "LEFT JOIN note_tags nt ON nt.note_id = n.id\n"
    "LEFT JOIN tags t ON t.id = nt.tag_id\n";

// The first column of a tag in a row of the tags' statement.
constexpr int kTagColumn = 1;

// Buffers a list's writing reuses from note to note.
struct WriterBuffers {
  // The object of the note being written from the end of its tags, written after them.
  std::string tail;
  // Its two decrypted texts.
  std::string content, highlighted_text;
};

// The note of a row, checked in read_note_row's order and decrypted as NoteDecryption decrypts
// a Note: its object up to its tags written into `out`, from the tags' end into the tail.
Result<void> write_note(const db::Statement& row, const NoteDecryption& decrypt, std::string& out,
                        WriterBuffers& buffers) {
  QS_TRY(id, row.get_i32(0));
  QS_TRY(title, row.get_text_view(1));
  QS_TRY(content, row.get_opt_text_view(2));
  QS_TRY(category_id, row.get_opt_i32(3));
  QS_TRY(book_id, row.get_opt_i32(4));
  QS_TRY(chapter_index, row.get_opt_i32(5));
  QS_TRY(highlighted_text, row.get_opt_text_view(6));
  QS_TRY(annotation_type, row.get_opt_text_view(7));
  QS_TRY(created_at, row.get_text_view(8));
  QS_TRY(updated_at, row.get_text_view(9));
  QS_TRY(deleted_at, row.get_opt_text_view(10));
  QS_TRY(category_name, row.get_opt_text_view(11));
  using Outcome = NoteDecryption::Outcome;
  const auto read = [&](NoteField which, std::optional<std::string_view>& field,
                        std::string& plain) {
    if (!field) return Outcome::Decrypted;
    const Outcome outcome = decrypt.read_field(id, which, *field, plain);
    if (outcome == Outcome::Decrypted) field = plain;
    if (outcome == Outcome::Unreadable) field.reset();
    return outcome;
  };
  const Outcome content_read = read(NoteField::Content, content, buffers.content);
  const Outcome highlighted_read =
      read(NoteField::HighlightedText, highlighted_text, buffers.highlighted_text);
  const std::optional<std::string> unreadable =
      NoteDecryption::unreadable_reason(content_read, highlighted_read);
  const NoteFieldsView note{
      id,
      title,
      content,
      category_id,
      category_name,
      book_id,
      chapter_index,
      highlighted_text,
      annotation_type,
      created_at,
      updated_at,
      deleted_at,
      unreadable ? std::optional<std::string_view>(*unreadable) : std::nullopt};
  append_note_before_tags(out, note);
  buffers.tail.clear();
  append_note_after_tags(buffers.tail, note);
  return {};
}

}  // namespace

NoteListQuery live_note_list_query(const NoteListFilter& filter) {
  NoteListQuery query;
  // One book's notes are found through the book's index, in its order: a '+' keeps the other
  // indexes, which would read every note of the library (or of a category) in order, out of the
  // planner's choice. A library without that index (read-only from before) sorts them.
  const std::string_view unindexed = filter.book_id ? "+" : "";
  std::string condition = "WHERE " + std::string(unindexed) + "n.deleted_at IS NULL";
  if (filter.category_id) {
    condition += " AND " + std::string(unindexed) + "n.category_id = ?";
    query.params.push_back(db::Value::of(*filter.category_id));
  }
  if (filter.tag_id) {
    condition += " AND n.id IN (SELECT note_id FROM note_tags WHERE tag_id = ?)";
    query.params.push_back(db::Value::of(*filter.tag_id));
  }
  if (filter.book_id) {
    condition += " AND n.book_id = ?";
    query.params.push_back(db::Value::of(*filter.book_id));
  }
  // The order of the index read: no sort. Its entries of one time are in id order, and a
  // note's tag links in tag order.
  constexpr std::string_view kOrder = " ORDER BY n.created_at DESC, n.id";
  query.notes_sql = "SELECT " + std::string(kNoteColumns) + condition + std::string(kOrder);
  query.tags_sql = "SELECT n.id, t.id, t.name, t.color\nFROM notes n\n" + std::string(kTagsJoined) +
                   condition + std::string(kOrder) + ", nt.tag_id";
  return query;
}

Result<std::string> write_listed_notes(db::Statement& notes, db::Statement& tags,
                                       const NoteDecryption& decrypt) {
  // Room for a list the size of the last one and a quarter more: a text grown by doubling was
  // twice its size in fresh memory, every page of it a fault, and copied at each step. What a
  // smaller list leaves unwritten costs nothing.
  static std::atomic<std::size_t> last_size{0};
  std::string out;
  out.reserve(last_size.load(std::memory_order_relaxed) / 4 * 5);
  out += '[';
  WriterBuffers buffers;
  // The tags' statement first steps once the notes' has: both read in the read transaction
  // the first opened, so they walk the same notes.
  bool tag_row = false;
  bool tags_started = false;
  bool first_note = true;
  while (true) {
    QS_TRY(has_note, notes.step());
    if (!has_note) break;
    if (!tags_started) {
      QS_TRY(has_tag, tags.step());
      tag_row = has_tag;
      tags_started = true;
    }
    if (!first_note) out += ',';
    first_note = false;
    QS_TRY_VOID(write_note(notes, decrypt, out, buffers));
    QS_TRY(id, notes.get_i32(0));
    // The tags' rows of this note are the next ones: both statements walk the notes in one
    // order. A note without tags, or a link to a tag that is gone, gives a row without a tag.
    bool first_tag = true;
    while (tag_row && tags.column_type(0) == SQLITE_INTEGER &&
           sqlite3_column_int64(tags.handle(), 0) == id) {
      if (tags.column_type(kTagColumn) != SQLITE_NULL) {
        QS_TRY(tag_id, tags.get_i32(kTagColumn));
        QS_TRY(name, tags.get_text_view(kTagColumn + 1));
        QS_TRY(color, tags.get_opt_text_view(kTagColumn + 2));
        append_listed_tag(out, first_tag, tag_id, name, color);
        first_tag = false;
      }
      QS_TRY(has_tag, tags.step());
      tag_row = has_tag;
    }
    out.append(buffers.tail);
  }
  out += ']';
  last_size.store(out.size(), std::memory_order_relaxed);
  return out;
}

}  // namespace quillspire_lib
