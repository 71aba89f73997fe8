// Storing a parsed book. The chapters and blocks go through one chapter writer in short
// steps (db/stepped_write.h) while the book's row still says it is being imported, so no
// reader serves them; the step that marks the row "completed" makes the whole book visible at
// once. A failure anywhere removes what the earlier steps stored.
#include "async_import/book_store.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <vector>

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

// Rows removed by one statement: a few milliseconds' work and a few hundred pages of the log,
// so the steps stay short.
constexpr int kBlocksPerDelete = 500;
constexpr int kChaptersPerDelete = 200;

// The chapters one store wrote: their ids run from the first to the last it inserted (ids
// are never given out again), all under its book.
struct ChapterIds {
  int64_t first = std::numeric_limits<int64_t>::max();
  int64_t last = std::numeric_limits<int64_t>::min();
  bool any() const { return first <= last; }
  void add(int64_t id) {
    first = std::min(first, id);
    last = std::max(last, id);
  }
};

constexpr ChapterIds kEveryChapter{std::numeric_limits<int64_t>::min(),
                                   std::numeric_limits<int64_t>::max()};

// The store appends rows, so a page it wrote is seldom read again: the connection's page
// cache is held to this many KiB while it writes (SQLite's own 2 MB would otherwise be filled
// with pages of the book, as much again as a small book's text) and given back its size after.
constexpr int kStoreCacheKiB = 256;

// Holds the connection's page cache to kStoreCacheKiB while it lives.
class BoundedPageCache {
 public:
  explicit BoundedPageCache(db::Connection& conn) : conn_(conn) {
    auto size = db::query_row(conn_, "PRAGMA cache_size", {},
                              [](db::Statement& row) { return row.get_i64(0); });
    if (!size) return;
    saved_ = *size;
    (void)conn_.execute("PRAGMA cache_size = -" + std::to_string(kStoreCacheKiB));
  }
  ~BoundedPageCache() {
    if (saved_) (void)conn_.execute("PRAGMA cache_size = " + std::to_string(*saved_));
  }
  BoundedPageCache(const BoundedPageCache&) = delete;
  BoundedPageCache& operator=(const BoundedPageCache&) = delete;

 private:
  db::Connection& conn_;
  std::optional<int64_t> saved_;
};

// Removes the book's chapters whose ids lie in `ids`, with their blocks.
Result<void> delete_book_rows(db::Connection& conn, db::SteppedWrite& write, int32_t book_id,
                              const ChapterIds& ids) {
  const std::vector<db::Value> params{db::Value::of(book_id), db::Value::of(ids.first),
                                      db::Value::of(ids.last)};
  // The blocks go first, in pieces; a chapter's delete would take all of its blocks with it
  // in one statement.
  static const std::string blocks =
      "DELETE FROM blocks WHERE id IN (SELECT b.id FROM chapters c JOIN blocks b ON "
      "b.chapter_id = c.id WHERE c.book_id = ?1 AND c.id BETWEEN ?2 AND ?3 LIMIT " +
      std::to_string(kBlocksPerDelete) + ")";
  static const std::string chapters =
      "DELETE FROM chapters WHERE id IN (SELECT id FROM chapters WHERE book_id = ?1 AND id "
      "BETWEEN ?2 AND ?3 LIMIT " +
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

Result<void> discard_chapters(db::Connection& conn, int32_t book_id, const ChapterIds& ids) {
  db::SteppedWrite write(conn, db::Growth::Shrinks);
  QS_TRY_VOID(delete_book_rows(conn, write, book_id, ids));
  return write.finish();
}

// The text a block's row holds, about the bytes its insert writes.
std::size_t text_bytes(const std::vector<irp::TextRun>& runs) {
  std::size_t bytes = 0;
  for (const irp::TextRun& run : runs) bytes += run.text.size();
  return bytes;
}

Result<void> store_chapter(irp::ChapterWriter& writer, db::SteppedWrite& write, int32_t book_id,
                           int32_t index, const parser::ChapterData& chapter, irp::RunsText text,
                           ChapterIds& stored) {
  QS_TRY_VOID(write.next(chapter.title.size() + (chapter.raw_html ? chapter.raw_html->size() : 0)));
  std::optional<int32_t> markup_of;
  if (chapter.markup_of) markup_of = static_cast<int32_t>(*chapter.markup_of);
  QS_TRY(wide_id, writer.create_chapter({book_id, chapter.title, index, chapter.confidence_level,
                                         chapter.raw_html, chapter.render_mode,
                                         chapter.heading_level, markup_of}));
  stored.add(wide_id);
  write_diagnostic_line("[DEBUG] Chapter saved with id: " + std::to_string(wide_id));
  if (from_text<RenderMode>(chapter.render_mode) != RenderMode::Irp)
    return {};  // other modes keep no blocks
  QS_TRY(chapter_id, narrow_row_id(wide_id, "章节"));
  for (std::size_t j = 0; j < chapter.blocks.size(); ++j) {
    const parser::BlockData& block = chapter.blocks[j];
    QS_TRY_VOID(write.next(text_bytes(block.runs)));
    QS_TRY_VOID(
        writer.add_block(chapter_id, static_cast<int32_t>(j), block.block_type, block.runs, text));
  }
  return {};
}

// Marks the row "completed" only while it is still this import's "parsing" row; false when
// it is not (nothing is changed then).
Result<bool> complete_row(db::Connection& conn, const ImportedRow& row,
                          const parser::ParseResult& result,
                          const std::optional<BookMetadata>& metadata) {
  std::vector<db::Value> params{db::Value::of(to_text(ParseStatus::Completed)),
                                db::Value::of(parser::parse_quality_name(result.quality)),
                                db::Value::of(static_cast<int64_t>(result.total_blocks))};
  std::string columns = "parse_status = ?1, parse_quality = ?2, total_blocks = ?3";
  const auto set = [&](const char* column, db::Value value) {
    params.push_back(std::move(value));
    columns += std::string(", ") + column + " = ?" + std::to_string(params.size());
  };
  if (metadata) {
    set("title", db::Value::of(metadata->title));
    set("author", db::Value::of(metadata->author));
    if (metadata->cover_data_url) set("cover_image", db::Value::of(*metadata->cover_data_url));
  }
  const std::size_t n = params.size();
  params.push_back(db::Value::of(row.book_id));
  params.push_back(db::Value::of(row.file_path));
  params.push_back(db::Value::of(to_text(ParseStatus::Parsing)));
  QS_TRY(changed,
         db::execute_with(conn,
                          "UPDATE books SET " + columns + " WHERE id = ?" + std::to_string(n + 1) +
                              " AND file_path = ?" + std::to_string(n + 2) +
                              " AND parse_status = ?" + std::to_string(n + 3),
                          params));
  return changed == 1;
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

// Whether the row is still the "parsing" row of this import; no when that cannot be read.
bool is_this_imports_row(db::Connection& conn, const ImportedRow& row) {
  auto found = db::query_row(
      conn, "SELECT COUNT(*) FROM books WHERE id = ?1 AND file_path = ?2 AND parse_status = ?3",
      {db::Value::of(row.book_id), db::Value::of(row.file_path),
       db::Value::of(to_text(ParseStatus::Parsing))},
      [](db::Statement& r) { return r.get_i64(0); });
  return found && *found == 1;
}

// Every step of the store; the caller removes what was stored when it fails or the row is
// not this import's.
Result<StoreOutcome> write_book(db::Connection& conn, const ImportedRow& row,
                                const parser::ParseResult& result,
                                const std::optional<BookMetadata>& metadata, ChapterIds& stored) {
  QS_TRY(writer, irp::ChapterWriter::prepare(conn));
  db::SteppedWrite write(conn);
  // Chapters of an earlier, failed or abandoned attempt at this book go first.
  QS_TRY_VOID(delete_book_rows(conn, write, row.book_id, kEveryChapter));
  // Only the plain-text parser's runs are known valid UTF-8; the others hold text of the
  // book's markup or of the PDF library, checked here before it is written.
  const irp::RunsText text =
      result.runs_valid_utf8 ? irp::RunsText::ValidUtf8 : irp::RunsText::Unchecked;
  for (std::size_t i = 0; i < result.chapters.size(); ++i) {
    const parser::ChapterData& chapter = result.chapters[i];
    log_saving_chapter(i, chapter, *shown_markup(result, i).value());
    QS_TRY_VOID(
        store_chapter(writer, write, row.book_id, static_cast<int32_t>(i), chapter, text, stored));
  }
  QS_TRY_VOID(write.next());
  QS_TRY_VOID(writer.flush_blocks());
  QS_TRY_VOID(write.begin_last());
  QS_TRY(completed, complete_row(conn, row, result, metadata));
  // Dropping the write rolls the last step back.
  if (!completed) return StoreOutcome::RowNotThisImports;
  QS_TRY_VOID(write.finish());
  return StoreOutcome::Completed;
}

}  // namespace

Result<int32_t> narrow_row_id(int64_t id, const char* what) {
  if (id < std::numeric_limits<int32_t>::min() || id > std::numeric_limits<int32_t>::max()) {
    return err(std::string(what) + " ID 超出范围: " + std::to_string(id));
  }
  return static_cast<int32_t>(id);
}

Result<StoreOutcome> store_parsed_book(db::Connection& conn, const ImportedRow& row,
                                       const parser::ParseResult& result,
                                       const std::optional<BookMetadata>& metadata) {
  if (result.chapters.size() > static_cast<std::size_t>(std::numeric_limits<int32_t>::max())) {
    return err("章节数超出范围: " + std::to_string(result.chapters.size()));
  }
  // Every reference is checked before anything is written.
  for (std::size_t i = 0; i < result.chapters.size(); ++i) QS_TRY_VOID(shown_markup(result, i));
  const BoundedPageCache bounded(conn);
  ChapterIds stored;
  auto written = write_book(conn, row, result, metadata, stored);
  if (written && *written == StoreOutcome::Completed) return written;
  // While the row is still this import's, every chapter of the book goes (an earlier
  // attempt's too); otherwise only those this store wrote, since the id may be another
  // book's by now. What cannot be removed now, a retry or the next start-up removes.
  const ChapterIds discarded = is_this_imports_row(conn, row) ? kEveryChapter : stored;
  if (discarded.any()) {
    if (auto done = discard_chapters(conn, row.book_id, discarded); !done) {
      write_diagnostic_line("[WARNING] chapters of book_id " + std::to_string(row.book_id) +
                            " not removed: " + done.error());
    }
  }
  return written;
}

Result<void> discard_book_rows(db::Connection& conn, int32_t book_id) {
  return discard_chapters(conn, book_id, kEveryChapter);
}

}  // namespace quillspire_lib::async_import
