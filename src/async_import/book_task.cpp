// The book task. Its connection lives only inside process_single_import, so the failure path
// always writes the failed status on a connection of its own, after the store has removed
// what it stored. The failed status is retried until it is written (a book never stays
// "parsing" while its program runs), and the book's claim is given up once its row no longer
// says it is being imported. Every change of the row is made only while it is still this
// import's row: a book removed, or failed by another program's start-up, ends its import
// quietly, with no event and nothing left of its store.
#include "async_import/book_task.h"

#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "async_import/background_thread.h"
#include "async_import/book_store.h"
#include "async_import/epub_metadata.h"
#include "async_import/import_book_async.h"
#include "async_import/import_events.h"
#include "async_import/import_owner.h"
#include "base/diagnostic.h"
#include "base/stored_values.h"
#include "db/paths.h"
#include "parser/mod.h"

namespace quillspire_lib::async_import {

namespace {

// Moves the row from `from` to `to` only while it is still this import's row (its id and
// the path it was accepted with, in one of the states `from` names); false when it is not,
// so that a book removed or failed by another program is left alone.
Result<bool> move_own_row(db::Connection& conn, const import_queue::ImportTask& task,
                          const std::string& from, const std::string& to) {
  QS_TRY(changed, db::execute_with(conn,
                                   "UPDATE books SET parse_status = ?1 WHERE id = ?2 AND "
                                   "file_path = ?3 AND parse_status IN (" +
                                       from + ")",
                                   {db::Value::of(to), db::Value::of(task.book_id),
                                    db::Value::of(task.file_path)}));
  return changed == 1;
}

std::string quoted(ParseStatus status) {
  return "'" + to_text(status) + "'";
}

// The import ends without a trace when its row is not its own any more: the book was
// removed, or another program failed it.
void end_quietly(AppHandle& app, const import_queue::ImportTask& task) {
  write_diagnostic_line("[DEBUG] import of book_id " + std::to_string(task.book_id) +
                        " ended: the book's row is no longer this import's");
  release_claim(app, task.book_id);
}

void record_failure(AppHandle& app, const import_queue::ImportTask& task,
                    const std::string& error) {
  const int32_t book_id = task.book_id;
  write_diagnostic_line("导入任务失败 (book_id: " + std::to_string(book_id) + "): " + error);
  bool own_row = true;
  const Result<void> written =
      retry_until_written(kFailureWriteAttempts, kFailureWritePause, [&]() -> Result<void> {
        QS_TRY(conn, open_library(app));
        QS_TRY(moved,
               move_own_row(conn, task,
                            quoted(ParseStatus::Pending) + ", " + quoted(ParseStatus::Parsing),
                            failed_status_text(error)));
        own_row = moved;
        return {};
      });
  if (written && !own_row) return end_quietly(app, task);
  if (written) {
    release_claim(app, book_id);
  } else {
    // Left "parsing" under this program's claim; the next start-up after it ends fails it.
    write_diagnostic_line("[WARNING] failed status not written for book_id " +
                          std::to_string(book_id) + ": " + written.error());
  }
  (void)emit_import_error(app, book_id, error);
}

// The first of the warnings there are, the others after it.
std::optional<std::string> joined(std::optional<std::string> first,
                                  const std::optional<std::string>& second) {
  if (!first) return second;
  if (second) *first += "; " + *second;
  return first;
}

// What a stored book leaves to the end of its import: the warning about content the book came
// without, and a whole parse result kept until the book is announced (freeing a long book's
// blocks takes a while).
struct StoredBook {
  std::optional<std::string> warning;
  std::optional<parser::ParseResult> parsed;
};

// Stores the chapters of a parser that hands them on while it reads, as they come; the
// "saving" stage is announced before the first is written.
Result<StoreOutcome> stream_and_store(AppHandle& app, db::Connection& conn,
                                      const import_queue::ImportTask& task,
                                      parser::StreamingParser& book_parser) {
  const std::filesystem::path path(task.file_path);
  BookWriter writer(conn, {task.book_id, task.file_path},
                    [&] { return emit_import_progress(app, task.book_id, kSavingStage); });
  QS_TRY(book, book_parser.parse_into(path, writer));
  // Only EPUB packages give the row metadata, and their parser reads them whole.
  return writer.complete(book, std::nullopt);
}

// Parses the book and stores it; the connection is closed when this returns. No value when
// the row is not this import's any more.
Result<std::optional<StoredBook>> parse_and_store(AppHandle& app,
                                                  const import_queue::ImportTask& task) {
  const int32_t book_id = task.book_id;
  const std::filesystem::path path(task.file_path);
  QS_TRY(conn, open_library(app));
  QS_TRY(started,
         move_own_row(conn, task, quoted(ParseStatus::Pending), to_text(ParseStatus::Parsing)));
  if (!started) return std::optional<StoredBook>();
  QS_TRY_VOID(emit_import_progress(app, book_id, kParsingStage));
  // The file may have been replaced since it was accepted; a pipe would hang the parser.
  QS_TRY_VOID(check_regular_file(path));
  const parser::ParserRouter router;
  QS_TRY(book_parser, router.route(path));
  if (parser::StreamingParser* streaming = book_parser->streaming()) {
    QS_TRY(outcome, stream_and_store(app, conn, task, *streaming));
    if (outcome != StoreOutcome::Completed) return std::optional<StoredBook>();
    return std::optional<StoredBook>(StoredBook{});
  }
  QS_TRY(result, book_parser->parse(path, book_id, conn));
  QS_TRY_VOID(emit_import_progress(app, book_id, kSavingStage));
  // Read before the transaction starts, so the write lock is not held over file work.
  const std::optional<BookMetadata> metadata = read_epub_metadata(path);
  QS_TRY(outcome, store_parsed_book(conn, {book_id, task.file_path}, result, metadata));
  if (outcome != StoreOutcome::Completed) return std::optional<StoredBook>();
  std::optional<std::string> warning = std::move(result.warning);
  if (metadata) warning = joined(std::move(warning), metadata->warning);
  return std::optional<StoredBook>(StoredBook{std::move(warning), std::move(result)});
}

}  // namespace

Result<void> retry_until_written(int attempts, std::chrono::milliseconds first_pause,
                                 const std::function<Result<void>()>& write) {
  std::chrono::milliseconds pause = first_pause;
  Result<void> written = write();
  for (int attempt = 1; attempt < attempts && !written; ++attempt) {
    std::this_thread::sleep_for(pause);
    pause *= 2;
    written = write();
  }
  return written;
}

void release_claim(AppHandle& app, int32_t book_id) {
  auto dir = ensure_app_data_dir(app);
  if (!dir) return;
  if (auto owner = ImportOwner::of_this_process(*dir)) (*owner)->release(book_id);
}

Result<void> process_single_import(AppHandle& app, const import_queue::ImportTask& task) {
  QS_TRY(stored, parse_and_store(app, task));
  if (!stored) {
    end_quietly(app, task);
    return {};
  }
  const std::optional<std::string>& warning = stored->warning;
  release_claim(app, task.book_id);
  // The book is stored and its row says "completed": a page that misses the last event still
  // finds the book on its next reload, so this failure is reported and nothing else.
  if (auto sent = emit_import_progress(app, task.book_id, kCompletedStage); !sent) {
    write_diagnostic_line("[WARNING] import-progress 'completed' not sent for book_id " +
                          std::to_string(task.book_id) + ": " + sent.error());
  }
  // A book that came without some of its content is completed with what could be read, and
  // the page is told what is missing through the event it shows import problems with.
  if (warning) {
    write_diagnostic_line("[WARNING] book_id " + std::to_string(task.book_id) + ": " + *warning);
    (void)emit_import_error(app, task.book_id, *warning);
  }
  return {};
}

void run_book_task(const App& app, const import_queue::ImportTask& task) {
  run_at_background_priority([&] {
    Result<void> done;
    try {
      done = process_single_import(*app, task);
    } catch (const std::exception& e) {
      done = err(e.what());
    } catch (...) {
      done = err("unknown error");
    }
    if (!done) record_failure(*app, task, done.error());
  });
}

}  // namespace quillspire_lib::async_import
