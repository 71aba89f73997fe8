// The Markdown text of a chapter, resolved on reading.
#include "irp/markdown_text.h"

#include "base/stored_values.h"

namespace quillspire_lib::irp {

Result<std::string> markdown_chapter_text(db::Connection& conn, const Chapter& chapter) {
  // A chapter that stores its own text returns it without a query.
  if (chapter.raw_html) return *chapter.raw_html;
  // Otherwise, the book's Markdown chapter with the lowest chapter_index that has non-NULL text
  // supplies it.
  auto text =
      db::query_row(conn,
                    "SELECT raw_html FROM chapters WHERE book_id = ?1 AND render_mode = ?2 "
                    "AND raw_html IS NOT NULL ORDER BY chapter_index LIMIT 1",
                    {db::Value::of(chapter.book_id), db::Value::of(to_text(RenderMode::Markdown))},
                    [](db::Statement& row) { return row.get_text(0); });
  // No such chapter gives empty text. Any other query error is returned as it is.
  if (db::is_no_rows(text)) return std::string();
  return text;
}

}  // namespace quillspire_lib::irp
