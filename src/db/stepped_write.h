// A long write made of short transactions. The writer turn and SQLite's write lock are held
// for one step at a time: a step is committed once it has run for its time budget, and the
// next one waits for the turn behind whoever asked meanwhile. Readers see every committed
// step, so the caller keeps what the steps write out of their sight until the last one (the
// book store stores a book's chapters under a row that does not say "completed" yet).
#pragma once

#include <chrono>
#include <optional>

#include "base/result.h"
#include "db/connection.h"

namespace quillspire_lib::db {

// A writer that asks meanwhile waits for at most one step of each long write in progress.
inline constexpr std::chrono::milliseconds kWriteStepBudget{10};

class SteppedWrite {
 public:
  explicit SteppedWrite(Connection& conn, std::chrono::milliseconds budget = kWriteStepBudget)
      : conn_(conn), budget_(budget) {}

  // Before each statement: begins the first step, or commits a step whose time is spent and
  // begins the next.
  Result<void> next();
  // Commits the current step, if any. Dropping the object without it rolls that step back.
  Result<void> finish();

  // The number of steps begun so far.
  int steps() const { return steps_; }

 private:
  using Clock = std::chrono::steady_clock;
  Connection& conn_;
  std::chrono::milliseconds budget_;
  std::optional<Transaction> step_;
  Clock::time_point step_start_;
  int steps_ = 0;
};

}  // namespace quillspire_lib::db
