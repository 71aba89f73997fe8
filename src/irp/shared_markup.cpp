// Shared chapter markup: written as a reference, resolved on reading through the index on
// (book_id, chapter_index).
#include "irp/shared_markup.h"

#include "irp/chapter_store.h"

namespace quillspire_lib::irp {

Result<int64_t> create_chapter_sharing_markup(db::Connection& conn, int32_t book_id,
                                              const std::string& title, int32_t chapter_index,
                                              const std::string& confidence_level,
                                              const std::string& render_mode,
                                              std::optional<int32_t> heading_level,
                                              int32_t markup_chapter_index) {
  QS_TRY(writer, ChapterWriter::prepare(conn));
  return writer.create_chapter({book_id, title, chapter_index, confidence_level, std::nullopt,
                                render_mode, heading_level, markup_chapter_index});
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
