// Storing a parsed book. The chapters and blocks go through one chapter writer in short
// steps (db/stepped_write.h) while the book's row still says it is being imported, so no
// reader serves them; the step that marks the row "completed" makes the whole book visible at
// once. A failure anywhere removes what the earlier steps stored.
#include "async_import/book_store.h"

#include <algorithm>
#include <cassert>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "base/diagnostic.h"
#include "base/stored_values.h"
#include "db/bounded_page_cache.h"
#include "db/stepped_write.h"
#include "irp/chapter_store.h"

namespace quillspire_lib::async_import {

namespace {

// `shown` is the size of the markup the chapter shows, its own or the one it shares.
void log_saving_chapter(std::size_t index, const parser::ChapterData& chapter,
                        std::optional<std::size_t> shown) {
  write_diagnostic_line("[DEBUG] Saving chapter " + std::to_string(index) + ": title='" +
                        chapter.title + "', render_mode='" + chapter.render_mode +
                        "', has_raw_html=" + (shown ? "true" : "false") +
                        ", raw_html_len=" + std::to_string(shown.value_or(0)));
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

// Marks the row "completed" only while it is still this import's "parsing" row; false when
// it is not (nothing is changed then).
Result<bool> complete_row(db::Connection& conn, const ImportedRow& row,
                          const parser::StreamedBook& book,
                          const std::optional<BookMetadata>& metadata) {
  std::vector<db::Value> params{db::Value::of(to_text(ParseStatus::Completed)),
                                db::Value::of(parser::parse_quality_name(book.quality)),
                                db::Value::of(static_cast<int64_t>(book.total_blocks))};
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

// The size of the markup the chapter at `index` shows, given the sizes of the markup of the
// chapters before it (none for a chapter without); a reference must name an earlier chapter
// with markup of its own.
Result<std::optional<std::size_t>> shown_markup(
    const parser::ChapterData& chapter, std::size_t index,
    const std::vector<std::optional<std::size_t>>& earlier) {
  if (!chapter.markup_of) {
    if (!chapter.raw_html) return std::optional<std::size_t>();
    return std::optional<std::size_t>(chapter.raw_html->size());
  }
  const std::size_t holder = *chapter.markup_of;
  if (holder >= index || chapter.raw_html || !earlier[holder]) {
    return err("章节 " + std::to_string(index) + " 引用的章节内容无效: " + std::to_string(holder));
  }
  return earlier[holder];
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

}  // namespace

Result<int32_t> narrow_row_id(int64_t id, const char* what) {
  if (id < std::numeric_limits<int32_t>::min() || id > std::numeric_limits<int32_t>::max()) {
    return err(std::string(what) + " ID 超出范围: " + std::to_string(id));
  }
  return static_cast<int32_t>(id);
}

// What a store holds while it writes: the bounded page cache outlives the steps and the
// removal of what they wrote.
struct BookWriter::Steps {
  explicit Steps(db::Connection& conn) : bounded(conn, kStoreCacheKiB) {}
  db::BoundedPageCache bounded;
  std::optional<irp::ChapterWriter> writer;
  std::optional<db::SteppedWrite> write;
  ChapterIds stored;
  // The size of each stored chapter's own markup, for the chapters that refer to it.
  std::vector<std::optional<std::size_t>> markup_sizes;
  std::optional<int32_t> chapter_id;  // of the chapter being written, when it keeps blocks
  int32_t block_index = 0;            // of its next block
};

BookWriter::BookWriter(db::Connection& conn, ImportedRow row,
                       std::function<Result<void>()> before_first_write)
    : conn_(conn), row_(std::move(row)), before_first_write_(std::move(before_first_write)) {}

BookWriter::~BookWriter() {
  if (steps_ && !ended_) discard();
}

Result<void> BookWriter::start() {
  if (before_first_write_) QS_TRY_VOID(before_first_write_());
  steps_ = std::make_unique<Steps>(conn_);
  QS_TRY(writer, irp::ChapterWriter::prepare(conn_));
  steps_->writer.emplace(std::move(writer));
  steps_->write.emplace(conn_);
  // Chapters of an earlier, failed or abandoned attempt at this book go first.
  return delete_book_rows(conn_, *steps_->write, row_.book_id, kEveryChapter);
}

Result<void> BookWriter::begin_chapter(const parser::ChapterData& chapter) {
  if (!steps_) QS_TRY_VOID(start());
  Steps& steps = *steps_;
  const std::size_t index = steps.markup_sizes.size();
  if (index >= static_cast<std::size_t>(std::numeric_limits<int32_t>::max())) {
    return err("章节数超出范围: " + std::to_string(index + 1));
  }
  QS_TRY(shown, shown_markup(chapter, index, steps.markup_sizes));
  steps.markup_sizes.push_back(chapter.raw_html ? std::optional(chapter.raw_html->size())
                                                : std::nullopt);
  log_saving_chapter(index, chapter, shown);
  steps.chapter_id.reset();
  QS_TRY_VOID(
      steps.write->next(chapter.title.size() + (chapter.raw_html ? chapter.raw_html->size() : 0)));
  std::optional<int32_t> markup_of;
  if (chapter.markup_of) markup_of = static_cast<int32_t>(*chapter.markup_of);
  QS_TRY(wide_id,
         steps.writer->create_chapter({row_.book_id, chapter.title, static_cast<int32_t>(index),
                                       chapter.confidence_level, chapter.raw_html,
                                       chapter.render_mode, chapter.heading_level, markup_of}));
  steps.stored.add(wide_id);
  write_diagnostic_line("[DEBUG] Chapter saved with id: " + std::to_string(wide_id));
  if (from_text<RenderMode>(chapter.render_mode) != RenderMode::Irp)
    return {};  // other modes keep no blocks
  QS_TRY(chapter_id, narrow_row_id(wide_id, "章节"));
  steps.chapter_id = chapter_id;
  steps.block_index = 0;
  return {};
}

Result<void> BookWriter::add_blocks(std::span<const parser::BlockData> blocks, irp::RunsText text) {
  assert(steps_ && "blocks come after their chapter");
  Steps& steps = *steps_;
  if (!steps.chapter_id) return {};
  for (const parser::BlockData& block : blocks) {
    QS_TRY_VOID(steps.write->next(text_bytes(block.runs)));
    QS_TRY_VOID(steps.writer->add_block(*steps.chapter_id, steps.block_index++, block.block_type,
                                        block.runs, text));
  }
  return {};
}

Result<void> BookWriter::pause() {
  if (!steps_) return {};
  return steps_->write->end_step();
}

Result<StoreOutcome> BookWriter::write_last_step(const parser::StreamedBook& book,
                                                 const std::optional<BookMetadata>& metadata) {
  if (!steps_) QS_TRY_VOID(start());
  db::SteppedWrite& write = *steps_->write;
  QS_TRY_VOID(write.next());
  QS_TRY_VOID(steps_->writer->flush_blocks());
  QS_TRY_VOID(write.begin_last());
  QS_TRY(completed, complete_row(conn_, row_, book, metadata));
  // Dropping the write rolls the last step back.
  if (!completed) return StoreOutcome::RowNotThisImports;
  QS_TRY_VOID(write.finish());
  return StoreOutcome::Completed;
}

Result<StoreOutcome> BookWriter::complete(const parser::StreamedBook& book,
                                          const std::optional<BookMetadata>& metadata) {
  auto written = write_last_step(book, metadata);
  if (written && *written == StoreOutcome::Completed) {
    ended_ = true;
    steps_.reset();
    return written;
  }
  if (steps_) discard();
  return written;
}

void BookWriter::discard() {
  ended_ = true;
  steps_->write.reset();
  steps_->writer.reset();
  // While the row is still this import's, every chapter of the book goes (an earlier
  // attempt's too); otherwise only those this store wrote, since the id may be another
  // book's by now. What cannot be removed now, a retry or the next start-up removes.
  const ChapterIds discarded = is_this_imports_row(conn_, row_) ? kEveryChapter : steps_->stored;
  if (discarded.any()) {
    if (auto done = discard_chapters(conn_, row_.book_id, discarded); !done) {
      write_diagnostic_line("[WARNING] chapters of book_id " + std::to_string(row_.book_id) +
                            " not removed: " + done.error());
    }
  }
  steps_.reset();
}

Result<StoreOutcome> store_parsed_book(db::Connection& conn, const ImportedRow& row,
                                       const parser::ParseResult& result,
                                       const std::optional<BookMetadata>& metadata) {
  if (result.chapters.size() > static_cast<std::size_t>(std::numeric_limits<int32_t>::max())) {
    return err("章节数超出范围: " + std::to_string(result.chapters.size()));
  }
  // Every reference is checked before anything is written.
  std::vector<std::optional<std::size_t>> markup_sizes;
  for (std::size_t i = 0; i < result.chapters.size(); ++i) {
    const parser::ChapterData& chapter = result.chapters[i];
    QS_TRY_VOID(shown_markup(chapter, i, markup_sizes));
    markup_sizes.push_back(chapter.raw_html ? std::optional(chapter.raw_html->size())
                                            : std::nullopt);
  }
  // Only the plain-text parser's runs are known valid UTF-8; the others hold text of the
  // book's markup or of the PDF library, checked here before it is written.
  const irp::RunsText text =
      result.runs_valid_utf8 ? irp::RunsText::ValidUtf8 : irp::RunsText::Unchecked;
  BookWriter writer(conn, row);
  for (const parser::ChapterData& chapter : result.chapters) {
    QS_TRY_VOID(writer.begin_chapter(chapter));
    QS_TRY_VOID(writer.add_blocks(chapter.blocks, text));
  }
  return writer.complete({result.total_blocks, result.quality}, metadata);
}

Result<void> discard_book_rows(db::Connection& conn, int32_t book_id) {
  return discard_chapters(conn, book_id, kEveryChapter);
}

}  // namespace quillspire_lib::async_import
