// The library's reading states in one statement over books, chapters and reading_progress.
#include "lib/commands/library_progress_commands.h"

#include "base/stored_values.h"
#include "db/paths.h"

namespace quillspire_lib::commands {

Result<std::vector<BookReadingState>> get_library_progress(AppHandle& app) {
  QS_TRY(conn, open_library(app));
  return db::query_list(
      conn,
      "SELECT b.id, CASE WHEN b.parse_status = ?1 "
      "THEN (SELECT COUNT(*) FROM chapters c WHERE c.book_id = b.id) ELSE 0 END, "
      "p.chapter_index FROM books b LEFT JOIN reading_progress p ON p.book_id = b.id "
      "ORDER BY b.id DESC",
      {db::Value::of(to_text(ParseStatus::Completed))},
      [](db::Statement& row) -> Result<BookReadingState> {
        QS_TRY(book_id, row.get_i32(0));
        QS_TRY(chapter_count, row.get_i32(1));
        // A saved chapter that does not read as a 32-bit index is no position (one book's bad
        // row must not cost the whole list its percentages).
        auto chapter_index = row.get_opt_i32(2);
        return BookReadingState{book_id, chapter_count,
                                chapter_index ? *chapter_index : std::nullopt};
      });
}

}  // namespace quillspire_lib::commands
