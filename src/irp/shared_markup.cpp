// Shared chapter markup: written as a reference, resolved on reading through the index on
// (book_id, chapter_index).
#include "irp/shared_markup.h"

namespace quillspire_lib::irp {

Result<std::optional<std::string>> chapter_markup(db::Connection& conn, const Chapter& chapter) {
  if (chapter.raw_html) return chapter.raw_html;
  auto shared = db::query_row(conn,
                              "SELECT holder.raw_html FROM chapters AS chapter "
                              "JOIN chapters AS holder ON holder.book_id = chapter.book_id "
                              "AND holder.chapter_index = chapter.markup_chapter_index "
                              "WHERE chapter.id = ?1",
                              {db::Value::of(chapter.id)},
                              [](db::Statement& row) { return row.get_opt_text(0); });
  if (db::is_no_rows(shared)) return std::optional<std::string>();
  return shared;
}

}  // namespace quillspire_lib::irp
