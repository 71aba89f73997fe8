// Shared chapter markup: written as a reference, resolved on reading through the index on
// (book_id, chapter_index).
#include "irp/shared_markup.h"

namespace quillspire_lib::irp {

Result<int64_t> create_chapter_sharing_markup(db::Connection& conn, int32_t book_id,
                                              const std::string& title, int32_t chapter_index,
                                              const std::string& confidence_level,
                                              const std::string& render_mode,
                                              std::optional<int32_t> heading_level,
                                              int32_t markup_chapter_index) {
  QS_TRY_VOID(db::execute_with(
      conn,
      "INSERT INTO chapters (book_id, title, chapter_index, confidence_level, raw_html, "
      "render_mode, heading_level, markup_chapter_index) "
      "VALUES (?1, ?2, ?3, ?4, NULL, ?5, ?6, ?7)",
      {db::Value::of(book_id), db::Value::of(title), db::Value::of(chapter_index),
       db::Value::of(confidence_level), db::Value::of(render_mode), db::Value::of(heading_level),
       db::Value::of(markup_chapter_index)}));
  return conn.last_insert_rowid();
}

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
