// Library and reading commands. Each takes a library connection for the one call; the book
// list computes every book's reading percentage from its chapter count and saved position,
// read in the same statement, and the chapter list reads no chapter's markup.
#include "lib/commands/library_commands.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "async_import/epub_metadata.h"
#include "base/diagnostic.h"
#include "base/stored_values.h"
#include "db/paths.h"
#include "irp/chapter_store.h"
#include "irp/markdown_text.h"
#include "irp/shared_markup.h"
#include "lib/commands/chapter_html.h"

namespace quillspire_lib::commands {

namespace {

constexpr const char* kBookNotFound = "找不到书籍";
constexpr const char* kBookNotCompleted = "章节所在的书籍尚未导入完成";

// (index + 1) / count * 100, truncated toward zero into 32 bits and capped at 100. The sum is
// formed in 64 bits so that the largest stored index cannot wrap around to a negative one.
int32_t reading_percentage(int32_t chapter_index, int32_t chapter_count) {
  const double ratio = static_cast<double>(static_cast<int64_t>(chapter_index) + 1) /
                       static_cast<double>(chapter_count) * 100.0;
  if (std::isnan(ratio)) return 0;
  constexpr double lowest = std::numeric_limits<int32_t>::min();
  if (ratio <= lowest) return std::numeric_limits<int32_t>::min();
  if (ratio >= 100.0) return 100;
  return static_cast<int32_t>(ratio);
}

// Each book with the number of its chapters and its saved chapter. Only a completed book's
// chapters count: a book being stored in steps has some already, which nothing shows yet.
// A cover larger than the import keeps (stored by an earlier version) is left out, so that
// one book cannot make the list large; it stays stored.
const std::string& book_list() {
  static const std::string sql =
      "SELECT b.id, b.title, b.author, CASE WHEN length(b.cover_image) <= " +
      std::to_string(async_import::max_cover_data_url_length()) +
      " THEN b.cover_image END, "
      "CASE WHEN b.parse_status = '" +
      to_text(ParseStatus::Completed) +
      "' THEN (SELECT COUNT(*) FROM chapters c WHERE c.book_id = b.id) ELSE 0 END, "
      "(SELECT r.chapter_index FROM reading_progress r WHERE r.book_id = b.id) "
      "FROM books b ORDER BY b.id DESC";
  return sql;
}

// 0 when the book has no chapters or no saved position, or when either cannot be read
// (columns 4 and 5 of book_list()).
int32_t book_progress(const db::Statement& row) {
  auto count = row.get_i32(4);
  if (!count || *count == 0) return 0;
  auto index = row.get_i32(5);
  if (!index) return 0;
  return reading_percentage(*index, *count);
}

ChapterInfo chapter_info(irp::ChapterListing chapter) {
  return {std::move(chapter.title), std::to_string(chapter.id), chapter.heading_level};
}

// Takes the markup out of the chapter read for this one answer.
Result<std::string> html_chapter_content(irp::Chapter& chapter) {
  std::string content = std::move(chapter.raw_html).value_or(std::string());
  write_diagnostic_line("[DEBUG] Returning HTML content, length: " +
                        std::to_string(content.size()));
  if (content.empty()) {
    write_diagnostic_line("[WARNING] HTML content is empty for chapter_id: " +
                          std::to_string(chapter.id));
  }
  return content;
}

// A chapter is served only once its book is completed: a book still being stored (or failed
// part-way) has some of its chapters and blocks already. A chapter that does not exist is left
// to the chapter read, which answers the no-rows error.
Result<void> require_completed_book(db::Connection& conn, int32_t chapter_id) {
  auto status = db::query_row(conn,
                              "SELECT b.parse_status FROM chapters c JOIN books b ON b.id = "
                              "c.book_id WHERE c.id = ?1",
                              {db::Value::of(chapter_id)},
                              [](db::Statement& row) { return row.get_opt_text(0); });
  if (db::is_no_rows(status)) return {};
  if (!status) return status.take_error();
  const auto parsed = *status ? from_text<ParseStatus>(**status) : std::nullopt;
  if (parsed != ParseStatus::Completed) return err(kBookNotCompleted);
  return {};
}

Result<std::string> block_chapter_content(db::Connection& conn, int32_t chapter_id) {
  QS_TRY(blocks, irp::get_blocks_by_chapter(conn, chapter_id));
  write_diagnostic_line("[DEBUG] Generating HTML from " + std::to_string(blocks.size()) +
                        " blocks");
  return render_blocks_to_html(blocks);
}

}  // namespace

Result<std::vector<Book>> get_books(AppHandle& app) {
  QS_TRY(conn, open_library(app));
  return db::query_list(conn, book_list(), {}, [](db::Statement& row) -> Result<Book> {
    Book book;
    QS_TRY(title, row.get_text(1));
    QS_TRY(author, row.get_text(2));
    QS_TRY(id, row.get_i32(0));
    QS_TRY(cover_image, row.get_opt_text(3));
    book.id = id;
    book.title = std::move(title);
    book.author = std::move(author);
    book.cover_image = std::move(cover_image);
    book.progress = book_progress(row);
    return book;
  });
}

Result<std::vector<ChapterInfo>> get_book_details(AppHandle& app, int32_t id) {
  QS_TRY(conn, open_library(app));
  auto status =
      db::query_row(conn, "SELECT parse_status FROM books WHERE id = ?1", {db::Value::of(id)},
                    [](db::Statement& row) { return row.get_text(0); });
  if (!status) return err(kBookNotFound);
  if (from_text<ParseStatus>(*status) != ParseStatus::Completed) return std::vector<ChapterInfo>{};
  QS_TRY(chapters, irp::get_chapter_list(conn, id));
  std::vector<ChapterInfo> infos;
  infos.reserve(chapters.size());
  for (auto& chapter : chapters) infos.push_back(chapter_info(std::move(chapter)));
  return infos;
}

Result<ChapterContentResponse> get_chapter_content(AppHandle& app, int32_t /*book_id*/,
                                                   int32_t chapter_id) {
  QS_TRY(conn, open_library(app));
  QS_TRY_VOID(require_completed_book(conn, chapter_id));
  QS_TRY(chapter, irp::get_chapter_by_id(conn, chapter_id));
  const auto mode = from_text<RenderMode>(chapter.render_mode);
  if (mode == RenderMode::Html && !chapter.raw_html) {
    QS_TRY(markup, irp::chapter_markup(conn, chapter));
    chapter.raw_html = std::move(markup);
  }
  write_diagnostic_line("[DEBUG] get_chapter_content - chapter_id: " + std::to_string(chapter.id) +
                        ", render_mode: " + chapter.render_mode +
                        ", has_raw_html: " + (chapter.raw_html ? "true" : "false"));
  Result<std::string> content = std::string();
  if (mode == RenderMode::Markdown) {
    content = irp::markdown_chapter_text(conn, chapter);
  } else if (mode == RenderMode::Html) {
    content = html_chapter_content(chapter);
  } else {
    content = block_chapter_content(conn, chapter_id);
  }
  if (!content) return content.take_error();
  return ChapterContentResponse{std::move(content).value(), chapter.render_mode};
}

Result<void> save_reading_progress(AppHandle& app, int32_t book_id, int32_t chapter_index,
                                   int32_t scroll_offset) {
  QS_TRY(conn, open_library(app));
  QS_TRY_VOID(db::execute_with(
      conn,
      "INSERT OR REPLACE INTO reading_progress "
      "(book_id, chapter_index, scroll_offset, updated_at) "
      "VALUES (?1, ?2, ?3, datetime('now'))",
      {db::Value::of(book_id), db::Value::of(chapter_index), db::Value::of(scroll_offset)}));
  return {};
}

Result<std::optional<ReadingProgress>> get_reading_progress(AppHandle& app, int32_t book_id) {
  QS_TRY(conn, open_library(app));
  QS_TRY(stmt, conn.prepare("SELECT chapter_index, scroll_offset FROM reading_progress "
                            "WHERE book_id = ?1"));
  QS_TRY_VOID(stmt.bind(1, db::Value::of(book_id)));
  QS_TRY(has_row, stmt.step());
  if (!has_row) return std::optional<ReadingProgress>{};
  QS_TRY(chapter_index, stmt.get_i32(0));
  QS_TRY(scroll_offset, stmt.get_i32(1));
  return std::optional<ReadingProgress>(ReadingProgress{chapter_index, scroll_offset});
}

}  // namespace quillspire_lib::commands
