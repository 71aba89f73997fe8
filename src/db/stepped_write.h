// A long write made of short transactions. The writer turn and SQLite's write lock are held
// for one step at a time: a step is committed once it has run for its time budget, and the
// next one waits for the turn behind whoever asked meanwhile (and, after a short pause, behind
// a writer of another process). Readers see every committed step, so the caller keeps what
// the steps write out of their sight until the last one (the book store stores a book's
// chapters under a row that does not say "completed" yet).
//
// On a library in write-ahead-log mode, the steps before the last are committed without a
// flush to disk, and the log is checkpointed while the steps go on, by a thread with a
// connection of its own (log_checkpointer.h); the last step is committed as every other write
// is, flushing the earlier ones with it.
#pragma once

#include <chrono>
#include <memory>
#include <optional>

#include "base/result.h"
#include "db/connection.h"
#include "db/log_checkpointer.h"

namespace quillspire_lib::db {

// A writer that asks meanwhile waits for at most one step of each long write in progress.
inline constexpr std::chrono::milliseconds kWriteStepBudget{10};

class SteppedWrite {
 public:
  explicit SteppedWrite(Connection& conn, std::chrono::milliseconds budget = kWriteStepBudget);
  ~SteppedWrite();
  SteppedWrite(const SteppedWrite&) = delete;
  SteppedWrite& operator=(const SteppedWrite&) = delete;

  // Before each statement: begins the first step, or commits a step whose time is spent and
  // begins the next.
  Result<void> next();
  // Commits the current step, if any, as the last. Dropping the object without it rolls that
  // step back.
  Result<void> finish();

 private:
  using Clock = std::chrono::steady_clock;
  static int on_commit(void* self, sqlite3* db, const char* name, int pages);
  void between_steps();
  void flush_commits(bool flush);

  Connection& conn_;
  std::chrono::milliseconds budget_;
  std::optional<Transaction> step_;
  Clock::time_point step_start_;
  std::optional<int64_t> synchronous_;  // the connection's own, while steps don't flush
  int log_pages_ = 0;
  int log_pages_checkpointed_ = 0;  // the log's length at the last checkpoint asked for
  int log_pages_bound_;             // the log's length at which the steps wait for the checkpointer
  std::unique_ptr<LogCheckpointer> checkpointer_;
  bool checkpointer_failed_ = false;  // then the steps checkpoint the log themselves
};

}  // namespace quillspire_lib::db
