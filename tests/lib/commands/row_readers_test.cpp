// Each row reader maps every column to its own field: rows seeded with a value of its own in
// each column (two times, two counts, two texts never alike) come back with each value in the
// field of its column, in the answer's field order.
#include <gtest/gtest.h>

#include <string>

#include "library_fixture.h"

namespace quillspire_test {
namespace {

using quillspire_lib::Json;

// Seeds one book with its chapters, its progress, a category, a tag and two notes, one of them in
// the trash, all with distinct values, then compares each command's answer as text. Because
// to_text keeps the answer's field order, the comparison fails for a reader that swaps two columns
// or reorders fields, not only for one that loses a value. The tag JSON is built once and spliced
// into both note answers.
class RowReaders : public LibraryTest {};

TEST_F(RowReaders, EveryColumnLandsInItsOwnField) {
  // Book 7 has four chapters and reading progress at chapter_index 1, which the get_books case
  // expects as progress 50. Note 12 carries deleted_at, so it shows only in the trash listing,
  // while note 11 is the live note read by get_note.
  exec(
      "INSERT INTO books (id, title, author, file_path, cover_image, parse_status) VALUES "
      "(7, 'Book title', 'Book author', '/b.epub', 'cover.png', 'completed');"
      "INSERT INTO chapters (id, book_id, title, chapter_index, heading_level) VALUES "
      "(21, 7, 'First', 0, 2), (22, 7, 'Second', 1, NULL), (23, 7, 'Third', 2, 1),"
      "(24, 7, 'Fourth', 3, 3);"
      "INSERT INTO reading_progress (book_id, chapter_index, scroll_offset) VALUES (7, 1, 345);"
      "INSERT INTO categories (id, name) VALUES (30, 'Category name');"
      "INSERT INTO tags (id, name, color) VALUES (4, 'Tag name', '#123456');"
      "INSERT INTO notes (id, title, content, category_id, book_id, chapter_index, "
      "highlighted_text, annotation_type, created_at, updated_at, deleted_at) VALUES "
      "(11, 'Note title', 'Note content', 30, 7, 5, 'Marked passage', 'underline', "
      "'2001-01-01 01:01:01', '2002-02-02 02:02:02', NULL),"
      "(12, 'Gone title', 'Gone content', 30, 7, 6, 'Gone passage', 'note', "
      "'2004-04-04 04:04:04', '2005-05-05 05:05:05', '2006-06-06 06:06:06');"
      "INSERT INTO note_tags (note_id, tag_id) VALUES (11, 4), (12, 4);");
  const std::string tag = R"({"id":4,"name":"Tag name","color":"#123456"})";
  // Chapter ids come back as strings ("21") while book and note ids stay numbers, and chapter 22's
  // NULL heading level comes back as null. file_path and parse_status are not part of the
  // get_books answer.
  const struct {
    const char* command;
    Json args;
    std::string answer;
  } cases[] = {
      {"get_books",
       {},
       R"([{"id":7,"title":"Book title","author":"Book author","cover_image":"cover.png",)"
       R"("progress":50}])"},
      {"get_book_details",
       {{"id", 7}},
       R"([{"title":"First","id":"21","heading_level":2},)"
       R"({"title":"Second","id":"22","heading_level":null},)"
       R"({"title":"Third","id":"23","heading_level":1},)"
       R"({"title":"Fourth","id":"24","heading_level":3}])"},
      {"get_reading_progress", {{"bookId", 7}}, R"({"chapter_index":1,"scroll_offset":345})"},
      {"get_tags", {}, "[" + tag + "]"},
      {"get_note",
       {{"id", 11}},
       R"({"id":11,"title":"Note title","content":"Note content","category_id":30,)"
       R"("category_name":"Category name","book_id":7,"chapter_index":5,)"
       R"("highlighted_text":"Marked passage","annotation_type":"underline","tags":[)" +
           tag +
           R"(],"created_at":"2001-01-01 01:01:01","updated_at":"2002-02-02 02:02:02",)"
           R"("deleted_at":null})"},
      {"get_trash_notes",
       {},
       R"([{"id":12,"title":"Gone title","content":"Gone content","category_id":30,)"
       R"("category_name":"Category name","book_id":7,"chapter_index":6,)"
       R"("highlighted_text":"Gone passage","annotation_type":"note","tags":[)" +
           tag +
           R"(],"created_at":"2004-04-04 04:04:04","updated_at":"2005-05-05 05:05:05",)"
           R"("deleted_at":"2006-06-06 06:06:06"}])"},
  };
  for (const auto& c : cases) {
    // The command name is printed on a mismatch, since all the cases share one test.
    EXPECT_EQ(quillspire_lib::to_text(ok(c.command, c.args)), c.answer) << c.command;
  }
}

}  // namespace
}  // namespace quillspire_test
