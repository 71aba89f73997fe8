// Storing a parsed book. The chapters and blocks go through one chapter writer in short
// steps (db/stepped_write.h) while the book's row still says it is being imported, so no
// reader serves them; the step that marks the row "completed" makes the whole book visible at
// once. A failure anywhere removes what the earlier steps stored.
#include "async_import/book_store.h"

#include <limits>

#include "base/diagnostic.h"
#include "base/stored_values.h"
#include "db/stepped_write.h"
#include "irp/chapter_store.h"

namespace quillspire_lib::async_import {

namespace {

// `shown` is the markup the chapter shows, its own or the one it shares.
void log_saving_chapter(std::size_t index, const parser::ChapterData& chapter,
                        const std::optional<std::string>& shown) {
  write_diagnostic_line("[DEBUG] Saving chapter " + std::to_string(index) + ": title='" +
                        chapter.title + "', render_mode='" + chapter.render_mode +
                        "', has_raw_html=" + (shown ? "true" : "false") +
                        ", raw_html_len=" + std::to_string(shown ? shown->size() : 0));
}

// Rows removed by one statement: a few milliseconds' work, so the steps stay short.
constexpr int kBlocksPerDelete = 2000;
constexpr int kChaptersPerDelete = 200;

Result<void> delete_book_rows(db::Connection& conn, db::SteppedWrite& write, int32_t book_id) {
  const std::vector<db::Value> params{db::Value::of(book_id)};
  // The blocks go first, in pieces; a chapter's delete would take all of its blocks with it
  // in one statement.
  static const std::string blocks =
      "DELETE FROM blocks WHERE id IN (SELECT b.id FROM chapters c JOIN blocks b ON "
      "b.chapter_id = c.id WHERE c.book_id = ?1 LIMIT " +
      std::to_string(kBlocksPerDelete) + ")";
  static const std::string chapters =
      "DELETE FROM chapters WHERE id IN (SELECT id FROM chapters WHERE book_id = ?1 LIMIT " +
      std::to_string(kChaptersPerDelete) + ")";
  for (const std::string* sql : {&blocks, &chapters}) {
    while (true) {
      QS_TRY_VOID(write.next());
      QS_TRY(deleted, db::execute_with(conn, *sql, params));
      if (deleted == 0) break;
    }
  }
  return {};
}

Result<void> store_chapter(irp::ChapterWriter& writer, db::SteppedWrite& write, int32_t book_id,
                           int32_t index, const parser::ChapterData& chapter) {
  QS_TRY_VOID(write.next());
  std::optional<int32_t> markup_of;
  if (chapter.markup_of) markup_of = static_cast<int32_t>(*chapter.markup_of);
  QS_TRY(wide_id, writer.create_chapter({book_id, chapter.title, index, chapter.confidence_level,
                                         chapter.raw_html, chapter.render_mode,
                                         chapter.heading_level, markup_of}));
  write_diagnostic_line("[DEBUG] Chapter saved with id: " + std::to_string(wide_id));
  if (from_text<RenderMode>(chapter.render_mode) != RenderMode::Irp)
    return {};  // other modes keep no blocks
  QS_TRY(chapter_id, narrow_row_id(wide_id, "章节"));
  for (std::size_t j = 0; j < chapter.blocks.size(); ++j) {
    const parser::BlockData& block = chapter.blocks[j];
    QS_TRY_VOID(write.next());
    QS_TRY_VOID(
        writer.add_block(chapter_id, static_cast<int32_t>(j), block.block_type, block.runs));
  }
  return {};
}

Result<void> complete_row(db::Connection& conn, int32_t book_id, const parser::ParseResult& result,
                          const std::optional<BookMetadata>& metadata) {
  const db::Value status = db::Value::of(to_text(ParseStatus::Completed));
  const db::Value quality = db::Value::of(parser::parse_quality_name(result.quality));
  const db::Value blocks = db::Value::of(static_cast<int64_t>(result.total_blocks));
  const db::Value id = db::Value::of(book_id);
  Result<int64_t> done = int64_t{0};
  if (!metadata) {
    done = db::execute_with(
        conn,
        "UPDATE books SET parse_status = ?1, parse_quality = ?2, total_blocks = ?3 WHERE id = ?4",
        {status, quality, blocks, id});
  } else if (metadata->cover_data_url) {
    done =
        db::execute_with(conn,
                         "UPDATE books SET title = ?1, author = ?2, parse_status = ?3, "
                         "parse_quality = ?4, total_blocks = ?5, cover_image = ?6 WHERE id = ?7",
                         {db::Value::of(metadata->title), db::Value::of(metadata->author), status,
                          quality, blocks, db::Value::of(*metadata->cover_data_url), id});
  } else {
    done = db::execute_with(conn,
                            "UPDATE books SET title = ?1, author = ?2, parse_status = ?3, "
                            "parse_quality = ?4, total_blocks = ?5 WHERE id = ?6",
                            {db::Value::of(metadata->title), db::Value::of(metadata->author),
                             status, quality, blocks, id});
  }
  if (!done) return done.take_error();
  return {};
}

// The markup chapter i shows; a reference must name an earlier chapter with markup of its own.
Result<const std::optional<std::string>*> shown_markup(const parser::ParseResult& result,
                                                       std::size_t i) {
  const parser::ChapterData& chapter = result.chapters[i];
  if (!chapter.markup_of) return &chapter.raw_html;
  const std::size_t holder = *chapter.markup_of;
  if (holder >= i || chapter.raw_html || !result.chapters[holder].raw_html) {
    return err("章节 " + std::to_string(i) + " 引用的章节内容无效: " + std::to_string(holder));
  }
  return &result.chapters[holder].raw_html;
}

// Every step of the store; the caller removes what was stored when it fails.
Result<void> write_book(db::Connection& conn, int32_t book_id, const parser::ParseResult& result,
                        const std::optional<BookMetadata>& metadata) {
  QS_TRY(writer, irp::ChapterWriter::prepare(conn));
  db::SteppedWrite write(conn);
  // Chapters of an earlier, failed or abandoned attempt at this book go first.
  QS_TRY_VOID(delete_book_rows(conn, write, book_id));
  for (std::size_t i = 0; i < result.chapters.size(); ++i) {
    const parser::ChapterData& chapter = result.chapters[i];
    log_saving_chapter(i, chapter, *shown_markup(result, i).value());
    QS_TRY_VOID(store_chapter(writer, write, book_id, static_cast<int32_t>(i), chapter));
  }
  QS_TRY_VOID(write.next());
  QS_TRY_VOID(writer.flush_blocks());
  QS_TRY_VOID(complete_row(conn, book_id, result, metadata));
  return write.finish();
}

}  // namespace

Result<int32_t> narrow_row_id(int64_t id, const char* what) {
  if (id < std::numeric_limits<int32_t>::min() || id > std::numeric_limits<int32_t>::max()) {
    return err(std::string(what) + " ID 超出范围: " + std::to_string(id));
  }
  return static_cast<int32_t>(id);
}

Result<void> store_parsed_book(db::Connection& conn, int32_t book_id,
                               const parser::ParseResult& result,
                               const std::optional<BookMetadata>& metadata) {
  if (result.chapters.size() > static_cast<std::size_t>(std::numeric_limits<int32_t>::max())) {
    return err("章节数超出范围: " + std::to_string(result.chapters.size()));
  }
  // Every reference is checked before anything is written.
  for (std::size_t i = 0; i < result.chapters.size(); ++i) QS_TRY_VOID(shown_markup(result, i));
  auto written = write_book(conn, book_id, result, metadata);
  if (!written) (void)discard_book_rows(conn, book_id);  // else a retry or start-up does
  return written;
}

Result<void> discard_book_rows(db::Connection& conn, int32_t book_id) {
  db::SteppedWrite write(conn);
  QS_TRY_VOID(delete_book_rows(conn, write, book_id));
  return write.finish();
}

}  // namespace quillspire_lib::async_import
