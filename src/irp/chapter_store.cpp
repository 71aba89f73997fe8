// The chapter store. Chapter rows are read leniently where old or hand-edited databases may
// hold odd values (a render mode that is no text reads "irp", an unreadable heading level
// reads as none); every other column must hold exactly its type.
#include "irp/chapter_store.h"

#include <cassert>
#include <chrono>
#include <ctime>
#include <numeric>
#include <utility>

#include "base/stored_values.h"
#include "irp/runs_json.h"

namespace quillspire_lib::irp {

namespace {

constexpr const char* kChapterColumns =
    "SELECT id, book_id, title, chapter_index, confidence_level, raw_html, render_mode, "
    "heading_level FROM chapters ";

// Columns 0 to 5 must each read as their exact type, or the row fails with that column's error.
// Columns 6 and 7 are read after them and never fail the row.
Result<Chapter> read_chapter(const db::Statement& row) {
  Chapter chapter;
  QS_TRY(id, row.get_i32(0));
  QS_TRY(book_id, row.get_i32(1));
  QS_TRY(title, row.get_text(2));
  QS_TRY(chapter_index, row.get_i32(3));
  QS_TRY(confidence_level, row.get_text(4));
  QS_TRY(raw_html, row.get_opt_text(5));
  chapter.id = id;
  chapter.book_id = book_id;
  chapter.title = std::move(title);
  chapter.chapter_index = chapter_index;
  chapter.confidence_level = std::move(confidence_level);
  chapter.raw_html = std::move(raw_html);
  // Any failed read of column 6, such as a NULL, gives the Irp mode's text instead of an error.
  auto render_mode = row.get_text(6);
  chapter.render_mode = render_mode ? std::move(render_mode).value() : to_text(RenderMode::Irp);
  // A heading level that does not read as an integer, including NULL, leaves heading_level empty.
  if (auto level = row.get_i32(7)) chapter.heading_level = *level;
  return chapter;
}

Result<Block> read_block(const db::Statement& row) {
  // runs_json is read and parsed before the other columns. So a row whose runs cannot be parsed
  // reports that error, naming the column's index and name, even if another column is also bad.
  QS_TRY(runs_text, row.get_text(4));
  auto runs = runs_from_json(runs_text);
  if (!runs) {
    return err("Conversion error from type Text at index: 4, name: runs_json: " + runs.error());
  }
  Block block;
  QS_TRY(id, row.get_i32(0));
  QS_TRY(chapter_id, row.get_i32(1));
  QS_TRY(block_index, row.get_i32(2));
  QS_TRY(block_type, row.get_text(3));
  block.id = id;
  block.chapter_id = chapter_id;
  block.block_index = block_index;
  block.block_type = std::move(block_type);
  block.runs = std::move(runs).value();
  return block;
}

// Parameters ?1 to ?8 are in the same order as the values built by chapter_values.
constexpr const char* kInsertChapter =
    "INSERT INTO chapters (book_id, title, chapter_index, confidence_level, raw_html, "
    "render_mode, heading_level, markup_chapter_index) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)";
// The rows of one insert of held blocks.
constexpr std::size_t kBlocksPerInsert = 64;

// A block insert of `rows` rows. Row k's four values are parameters 4k + 2 to 4k + 5; every
// row's created_at is parameter 1, the time bound once for the statement: the column's
// CURRENT_TIMESTAMP default would be formatted again for each row.
std::string insert_of_blocks(std::size_t rows) {
  // For example, rows = 2 gives "(?2, ?3, ?4, ?5, ?1), (?6, ?7, ?8, ?9, ?1)". For 64 rows the
  // highest parameter is 4 * 63 + 5 = 257.
  std::string sql =
      "INSERT INTO blocks (chapter_id, block_index, block_type, runs_json, created_at) VALUES ";
  for (std::size_t k = 0; k < rows; ++k) {
    const std::size_t first = 4 * k + 2;
    if (k > 0) sql += ", ";
    sql += "(?" + std::to_string(first) + ", ?" + std::to_string(first + 1) + ", ?" +
           std::to_string(first + 2) + ", ?" + std::to_string(first + 3) + ", ?1)";
  }
  return sql;
}

// Now, in the form of SQLite's CURRENT_TIMESTAMP ("YYYY-MM-DD HH:MM:SS", UTC).
std::string current_timestamp() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  // gmtime_r gives the broken-down time in UTC, as CURRENT_TIMESTAMP is.
  gmtime_r(&now, &utc);
  char text[32];
  // The format writes 19 characters. strftime returns that count, so none of the buffer's unused
  // bytes enter the string.
  const std::size_t size = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &utc);
  return std::string(text, size);
}

// Runs a prepared insert with these values and leaves it ready for the next row.
Result<int64_t> insert(db::Connection& conn, db::Statement& statement,
                       const std::vector<db::Value>& params) {
  QS_TRY_VOID(statement.bind_all(params));
  auto run = statement.run();
  // The reset runs before the result is checked, so the statement can be run again after a failure
  // as well as after a success.
  statement.reset();
  if (!run) return run.take_error();
  return conn.last_insert_rowid();
}

std::vector<db::Value> chapter_values(const ChapterRow& row) {
  return {db::Value::of(row.book_id),       db::Value::of(row.title),
          db::Value::of(row.chapter_index), db::Value::of(row.confidence_level),
          db::Value::of(row.raw_html),      db::Value::of(row.render_mode),
          db::Value::of(row.heading_level), db::Value::of(row.markup_chapter_index)};
}

Result<std::string> block_runs_json(const std::vector<TextRun>& runs) {
  auto runs_json = runs_to_json(runs);
  if (!runs_json) return err("parameter conversion failed: " + runs_json.error());
  return runs_json;
}

}  // namespace

// Three statements are prepared: the chapter insert, a one-row block insert for create_block and
// flush_blocks, and a kBlocksPerInsert-row one for add_block. The first prepare that fails returns
// its error, and then no writer is made.
Result<ChapterWriter> ChapterWriter::prepare(db::Connection& conn) {
  QS_TRY(chapter, conn.prepare(kInsertChapter));
  QS_TRY(block, conn.prepare(insert_of_blocks(1)));
  QS_TRY(blocks, conn.prepare(insert_of_blocks(kBlocksPerInsert)));
  return ChapterWriter(conn, std::move(chapter), std::move(block), std::move(blocks));
}

Result<int64_t> ChapterWriter::create_chapter(const ChapterRow& row) {
  return insert(*conn_, chapter_, chapter_values(row));
}

Result<int64_t> ChapterWriter::create_block(int32_t chapter_id, int32_t block_index,
                                            const std::string& block_type,
                                            const std::vector<TextRun>& runs) {
  // Flushing first keeps rows in call order: every held block is inserted before this one, so it
  // gets a larger id than they do.
  QS_TRY_VOID(flush_blocks());  // the held ones come first
  assert(held_.empty() && held_bytes_ == 0);
  QS_TRY(runs_json, block_runs_json(runs));
  held_.push_back({chapter_id, block_index, block_type, std::move(runs_json)});
  // The single row sits at held_[0]. It was never added to held_bytes_, so that count stays 0.
  auto inserted = insert_held(block_, 0, 1);
  held_.clear();
  return inserted;
}

Result<void> ChapterWriter::add_block(int32_t chapter_id, int32_t block_index,
                                      const std::string& block_type,
                                      const std::vector<TextRun>& runs, RunsText text) {
  std::string runs_json;
  // ValidUtf8 skips the UTF-8 walk. Unchecked goes through runs_to_json, and a failure there
  // returns before anything is held or counted.
  if (text == RunsText::ValidUtf8) {
    runs_json = valid_runs_to_json(runs);
  } else {
    QS_TRY(checked, block_runs_json(runs));
    runs_json = std::move(checked);
  }
  held_bytes_ += runs_json.size();
  held_.push_back({chapter_id, block_index, block_type, std::move(runs_json)});
  assert(held_bytes_ == counted_held_bytes() && held_.size() <= kBlocksPerInsert &&
         "the held blocks are counted as they come and inserted once a statement's worth");
  // With 30 KiB blocks, the ninth brings the count to 270 KiB, which is at least 256 KiB. All nine
  // are then inserted one row per statement.
  if (held_bytes_ >= kMaxHeldBlockBytes) return flush_blocks();
  // Only exactly kBlocksPerInsert held rows run blocks_, because that statement has parameters for
  // that many rows and no fewer.
  if (held_.size() < kBlocksPerInsert) return {};
  auto inserted = insert_held(blocks_, 0, held_.size());
  // The held rows and their count are emptied whether or not the insert succeeded.
  held_.clear();
  held_bytes_ = 0;
  if (!inserted) return inserted.take_error();
  return {};
}

std::size_t ChapterWriter::counted_held_bytes() const {
  return std::accumulate(
      held_.begin(), held_.end(), std::size_t{0},
      [](std::size_t sum, const HeldBlock& b) { return sum + b.runs_json.size(); });
}

Result<void> ChapterWriter::flush_blocks() {
  // `inserted` starts as a success, so an empty held_ returns success. The first row that fails
  // stops the loop, and its error is returned.
  Result<int64_t> inserted = int64_t{0};
  for (std::size_t i = 0; i < held_.size() && inserted; ++i) inserted = insert_held(block_, i, 1);
  held_.clear();
  held_bytes_ = 0;
  if (!inserted) return inserted.take_error();
  return {};
}

// Binds the held rows [first, first + count) to `statement` where their texts lie (they
// outlive its run; the bindings are cleared before they go) and runs it.
Result<int64_t> ChapterWriter::insert_held(db::Statement& statement, std::size_t first,
                                           std::size_t count) {
  // The raw handle lets the texts be bound SQLITE_STATIC, so SQLite reads them in place instead of
  // copying them.
  sqlite3_stmt* handle = statement.handle();
  const auto bind_text = [&](int index, const std::string& text) {
    return sqlite3_bind_text64(handle, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
  };
  // `now` lives until this function returns, which is past the run, as a SQLITE_STATIC binding
  // needs.
  const std::string now = current_timestamp();
  if (bind_text(1, now) != SQLITE_OK) return err(conn_->last_error());
  for (std::size_t k = 0; k < count; ++k) {
    const HeldBlock& block = held_[first + k];
    // base is 4k + 1, so parameters base + 1 to base + 4 are 4k + 2 to 4k + 5, as insert_of_blocks
    // numbers them. For example, k = 1 binds ?6 to ?9.
    const int base = static_cast<int>(4 * k + 1);
    if (sqlite3_bind_int64(handle, base + 1, block.chapter_id) != SQLITE_OK ||
        sqlite3_bind_int64(handle, base + 2, block.block_index) != SQLITE_OK ||
        bind_text(base + 3, block.block_type) != SQLITE_OK ||
        bind_text(base + 4, block.runs_json) != SQLITE_OK) {
      // The bindings are cleared so that none still points into held_ texts once those are
      // cleared.
      sqlite3_clear_bindings(handle);
      return err(conn_->last_error());
    }
  }
  auto run = statement.run();
  statement.reset();  // which clears the bindings
  if (!run) return run.take_error();
  // After a multi-row insert, this is the id of the last row inserted.
  return conn_->last_insert_rowid();
}

Result<Chapter> get_chapter_by_id(db::Connection& conn, int32_t chapter_id) {
  return db::query_row(conn, std::string(kChapterColumns) + "WHERE id = ?1",
                       {db::Value::of(chapter_id)}, read_chapter);
}

// Equal chapter_index values are ordered by id, so the list order is fixed.
Result<std::vector<ChapterListing>> get_chapter_list(db::Connection& conn, int32_t book_id) {
  return db::query_list(
      conn,
      "SELECT id, title, chapter_index, heading_level FROM chapters "
      "WHERE book_id = ?1 ORDER BY chapter_index, id",
      {db::Value::of(book_id)}, [](const db::Statement& row) -> Result<ChapterListing> {
        ChapterListing listing;
        QS_TRY(id, row.get_i32(0));
        QS_TRY(title, row.get_text(1));
        QS_TRY_VOID(row.get_i32(2));  // fails the list as the whole row's reader does
        listing.id = id;
        listing.title = std::move(title);
        // As in read_chapter, a heading level that cannot be read leaves the field empty.
        if (auto level = row.get_i32(3)) listing.heading_level = *level;
        return listing;
      });
}

Result<std::vector<Block>> get_blocks_by_chapter(db::Connection& conn, int32_t chapter_id) {
  return db::query_list(conn,
                        "SELECT id, chapter_id, block_index, block_type, runs_json FROM blocks "
                        "WHERE chapter_id = ?1 ORDER BY block_index",
                        {db::Value::of(chapter_id)}, read_block);
}

}  // namespace quillspire_lib::irp
