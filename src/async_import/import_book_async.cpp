// Acceptance. Whether a book may be queued is decided under the queue's admission lock, from
// the row lookup to the enqueue, so two imports of one path never both pass; the row is
// written and claimed for this program (import_owner.h) in one transaction, so no start-up
// of another program sees the row without the claim.
#include "async_import/import_book_async.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "async_import/book_names.h"
#include "async_import/book_store.h"
#include "async_import/import_loop.h"
#include "async_import/import_owner.h"
#include "async_import/pdf_precheck.h"
#include "base/stored_values.h"
#include "db/paths.h"
#include "import_queue/import_queue.h"
#include "parser/mod.h"

namespace quillspire_lib::async_import {

namespace {

namespace fs = std::filesystem;
using import_queue::ImportQueue;
using import_queue::ImportTask;

// An import that did not finish: its task failed, or the process ended while it waited or ran.
bool unfinished_status(const std::string& status) {
  const auto known = from_text<ParseStatus>(status);
  return known && *known != ParseStatus::Completed;
}

// The id of the path's row when that row may be imported again: its import did not finish
// and neither this program nor another running one is importing it.
std::optional<int32_t> abandoned_row(db::Connection& conn, const ImportQueue& queue,
                                     const fs::path& data_dir, const std::string& path_text) {
  struct Row {
    int32_t id;
    std::optional<std::string> status;
  };
  auto row = db::query_row(conn, "SELECT id, parse_status FROM books WHERE file_path = ?1",
                           {db::Value::of(path_text)}, [](db::Statement& stmt) -> Result<Row> {
                             QS_TRY(id, stmt.get_i32(0));
                             QS_TRY(status, stmt.get_opt_text(1));
                             return Row{id, std::move(status)};
                           });
  if (!row || !row->status || !unfinished_status(*row->status)) return std::nullopt;
  if (queue.holds(row->id) || books_of_running_owners(data_dir).contains(row->id)) {
    return std::nullopt;
  }
  return row->id;
}

Result<int32_t> reset_row(db::Connection& conn, int32_t book_id, const std::string& title) {
  QS_TRY_VOID(db::execute_with(
      conn, "UPDATE books SET title = ?1, author = ?2, parse_status = ?3 WHERE id = ?4",
      {db::Value::of(title), db::Value::of(kUnknownAuthor),
       db::Value::of(to_text(ParseStatus::Pending)), db::Value::of(book_id)}));
  return book_id;
}

Result<int32_t> insert_row(db::Connection& conn, const std::string& path_text,
                           const std::string& title) {
  // An id the commands cannot carry is refused and its row rolled back, never wrapped.
  QS_TRY_VOID(
      db::execute_with(conn,
                       "INSERT INTO books (title, author, file_path, parse_status) "
                       "VALUES (?1, ?2, ?3, ?4)",
                       {db::Value::of(title), db::Value::of(kUnknownAuthor),
                        db::Value::of(path_text), db::Value::of(to_text(ParseStatus::Pending))}));
  return narrow_row_id(conn.last_insert_rowid(), "书籍");
}

Result<int32_t> admit(AppHandle& app, const ImportQueue& queue, const std::string& path_text,
                      const std::string& title) {
  queue.wait_until_admitting();
  const auto admission = queue.lock_admission();
  QS_TRY(data_dir, ensure_app_data_dir(app));
  QS_TRY(owner, ImportOwner::of_this_process(data_dir));
  QS_TRY(conn, open_library(app));
  QS_TRY(transaction, db::Transaction::begin(conn));
  const std::optional<int32_t> again = abandoned_row(conn, queue, data_dir, path_text);
  QS_TRY(book_id, again ? reset_row(conn, *again, title) : insert_row(conn, path_text, title));
  // Unclaimed, the book would look abandoned to another program's start-up; the transaction
  // rolls back and the import is refused.
  QS_TRY_VOID(owner->claim(book_id));
  if (auto committed = transaction.commit(); !committed) {
    owner->release(book_id);
    return committed.take_error();
  }
  ImportTask task;
  task.file_path = path_text;
  task.book_id = book_id;
  QS_TRY_VOID(queue.enqueue(std::move(task)));
  return book_id;
}

}  // namespace

Result<bool> book_being_imported(AppHandle& app, db::Connection& conn, int32_t book_id) {
  auto status =
      db::query_row(conn, "SELECT parse_status FROM books WHERE id = ?1", {db::Value::of(book_id)},
                    [](db::Statement& row) { return row.get_opt_text(0); });
  if (db::is_no_rows(status)) return false;
  if (!status) return status.take_error();
  const auto known = *status ? from_text<ParseStatus>(**status) : std::nullopt;
  if (known != ParseStatus::Pending && known != ParseStatus::Parsing) return false;
  if (auto queue = app.try_state<ImportQueue>(); queue && queue->holds(book_id)) return true;
  QS_TRY(data_dir, ensure_app_data_dir(app));
  return books_of_running_owners(data_dir).contains(book_id);
}

Result<void> check_regular_file(const fs::path& path) {
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (ec || !fs::exists(status)) return err(kFileMissingText);
  if (!fs::is_regular_file(status)) return err(kNotARegularFileText);
  return {};
}

Result<int32_t> import_book_async(const App& app, const std::string& path_text) {
  // A NUL would cut the path short in every system call and name another file.
  if (path_text.find('\0') != std::string::npos) return err(kFileMissingText);
  const fs::path path(path_text);
  QS_TRY_VOID(check_regular_file(path));

  const std::string extension = parser::file_extension(path).value_or("");
  if (!parser::ParserRouter().supports(extension)) return err(kUnsupportedFormatText);
  // Exactly "pdf": a file named Scan.PDF is parsed as a PDF without the pre-check.
  if (extension == "pdf") QS_TRY_VOID(check_pdf_text_layer(path));

  auto queue = app->try_state<ImportQueue>();
  if (!queue) return err(kQueueMissingText);
  QS_TRY(book_id, admit(*app, *queue, path_text, file_stem_title(path)));
  process_import_queue(app);
  return book_id;
}

}  // namespace quillspire_lib::async_import
