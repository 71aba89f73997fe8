// One-row writes and whole-book reads over the chapter store.
#include "support/chapter_rows.h"

#include "irp/chapter_store.h"

namespace quillspire_test {

using namespace quillspire_lib;

// Each helper prepares a new chapter writer on conn per call; a failed prepare returns its error
// without writing.
Result<int64_t> create_chapter_with_html_and_level(db::Connection& conn, int32_t book_id,
                                                   const std::string& title, int32_t chapter_index,
                                                   const std::string& confidence_level,
                                                   const std::optional<std::string>& raw_html,
                                                   const std::string& render_mode,
                                                   std::optional<int32_t> heading_level) {
  QS_TRY(writer, irp::ChapterWriter::prepare(conn));
  // The last field is empty: the chapter shares no other chapter's markup.
  return writer.create_chapter({book_id, title, chapter_index, confidence_level, raw_html,
                                render_mode, heading_level, std::nullopt});
}

Result<int64_t> create_chapter_sharing_markup(db::Connection& conn, int32_t book_id,
                                              const std::string& title, int32_t chapter_index,
                                              const std::string& confidence_level,
                                              const std::string& render_mode,
                                              std::optional<int32_t> heading_level,
                                              int32_t markup_chapter_index) {
  QS_TRY(writer, irp::ChapterWriter::prepare(conn));
  // raw_html is left empty and the markup chapter index is filled instead.
  return writer.create_chapter({book_id, title, chapter_index, confidence_level, std::nullopt,
                                render_mode, heading_level, markup_chapter_index});
}

Result<int64_t> create_block(db::Connection& conn, int32_t chapter_id, int32_t block_index,
                             const std::string& block_type, const std::vector<irp::TextRun>& runs) {
  QS_TRY(writer, irp::ChapterWriter::prepare(conn));
  return writer.create_block(chapter_id, block_index, block_type, runs);
}

// Reads the ids first, ordered by chapter_index, then each whole chapter by id; the first failing
// read returns its error and drops the chapters already read.
Result<std::vector<irp::Chapter>> get_chapters_by_book(db::Connection& conn, int32_t book_id) {
  QS_TRY(ids,
         db::query_list(conn, "SELECT id FROM chapters WHERE book_id = ?1 ORDER BY chapter_index",
                        {db::Value::of(book_id)},
                        [](const db::Statement& row) { return row.get_i32(0); }));
  std::vector<irp::Chapter> chapters;
  for (const int32_t id : ids) {
    QS_TRY(chapter, irp::get_chapter_by_id(conn, id));
    chapters.push_back(std::move(chapter));
  }
  return chapters;
}

}  // namespace quillspire_test
