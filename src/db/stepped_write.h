// A long write made of short transactions. The writer turn and SQLite's write lock are held
// for one step at a time: a step is committed once it has run for its time budget, and the
// next one waits for the turn behind whoever asked meanwhile (and, after a short pause, behind
// a writer of another process). Readers see every committed step, so the caller keeps what
// the steps write out of their sight until the last one (the book store stores a book's
// chapters under a row that does not say "completed" yet).
//
// On a library in write-ahead-log mode, the steps before the last are committed without a
// flush to disk, and the log is checkpointed while the steps go on, by a thread with a
// connection of its own (log_checkpointer.h); the last step is committed at the library's own
// durability level, flushing the earlier ones with it. The log is kept short, so that the
// library's files never take much more room than the library itself, and a write that makes
// the library grow stops while the disk still has room to copy the log into the library and
// to remove what the steps wrote.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "base/result.h"
#include "db/connection.h"
#include "db/log_checkpointer.h"

namespace quillspire_lib::db {

// A writer that asks meanwhile waits for at most one step of each long write in progress.
inline constexpr std::chrono::milliseconds kWriteStepBudget{10};
// A step also ends once its statements have written this much text, so that what one step
// adds to the log is bounded whatever the machine's speed.
inline constexpr std::size_t kWriteStepBytes = 1u << 20;

// The log is checkpointed each time it has grown by this many pages, and before a step would
// take it past this length (a step is taken to write as much as the largest before it) the
// steps wait until all of it is copied, so that the next step writes it from its start again.
inline constexpr int kCheckpointPages = 256;
inline constexpr int kLogPagesBound = 4 * kCheckpointPages;

// Room left on the disk beyond what copying the log into the library takes: what removing a
// failed write's rows writes to the log, and a few writes after it.
inline constexpr std::uintmax_t kDiskMarginBytes = 2u << 20;

// What the steps do to the library's size.
enum class Growth {
  Grows,   // inserts: stopped when the disk is about to fill
  Shrinks  // removals: never stopped for room, since they give it back
};

class SteppedWrite {
 public:
  explicit SteppedWrite(Connection& conn, Growth growth = Growth::Grows,
                        std::chrono::milliseconds budget = kWriteStepBudget);
  // Rolls back the step in progress and gives the connection its own durability level back;
  // a write that did not finish also copies the log into the library, so that the removal of
  // what it wrote starts the log from its beginning.
  ~SteppedWrite();
  SteppedWrite(const SteppedWrite&) = delete;
  SteppedWrite& operator=(const SteppedWrite&) = delete;

  // Before each statement, with the bytes of text it writes: begins the first step, or
  // commits a step whose time or bytes are spent and begins the next. A write that grows the
  // library fails with disk_full_text before a step when the disk has less room left than
  // copying the log and two more steps into the library could take, and kDiskMarginBytes.
  Result<void> next(std::size_t bytes = 0);
  // Commits the step in progress, if any, before the caller waits for something else: the next
  // `next` begins a new one. Without it a step lasts until the first `next` after its budget.
  Result<void> end_step();
  // Commits the step in progress and begins the last one at the library's own durability
  // level, so that its commit flushes every step before it to disk.
  Result<void> begin_last();
  // Commits the step in progress (the last one, or the end of a removal, which the next write
  // at the library's level flushes) and gives the connection its own level back.
  Result<void> finish();

 private:
  using Clock = std::chrono::steady_clock;
  static int on_commit(void* self, sqlite3* db, const char* name, int pages);
  Result<void> prepare();
  Result<void> between_steps();
  Result<void> check_room() const;
  Result<void> commit_step();
  Result<void> begin_step();
  Result<void> lower_level();
  Result<void> restore_level();
  void copy_log();

  Connection& conn_;
  Growth growth_;
  std::chrono::milliseconds budget_;
  std::optional<Transaction> step_;
  Clock::time_point step_start_;
  std::size_t step_bytes_ = 0;
  bool prepared_ = false;
  std::optional<int64_t> synchronous_;  // the connection's own; set in write-ahead-log mode
  bool lowered_ = false;                // the steps run below it
  bool last_ = false;                   // the step in progress is the last
  bool finished_ = false;               // committed whole
  int64_t page_size_ = 4096;
  std::filesystem::path directory_;  // where the library's files lie
  int log_pages_ = 0;
  int log_pages_before_step_ = 0;         // the log's length when the last step began
  int step_pages_most_ = 0;               // the most a step has added to the log
  int log_pages_checkpointed_ = 0;        // the log's length at the last checkpoint asked for
  int log_pages_bound_ = kLogPagesBound;  // the log's length at which the steps wait for it
  std::unique_ptr<LogCheckpointer> checkpointer_;
  bool checkpointer_failed_ = false;  // then the steps checkpoint the log themselves
};

// The failure of a growing write that stops while the disk still has `bytes_left` of room.
std::string disk_full_text(std::uintmax_t bytes_left);

}  // namespace quillspire_lib::db
