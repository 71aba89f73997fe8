// Steps of a long write.
#include "db/stepped_write.h"

#include <atomic>
#include <thread>
#include <utility>

#include "db/writer_turn.h"

namespace quillspire_lib::db {

namespace {

// SQLite's own automatic checkpoint size, in log pages: here a checkpoint is asked for each
// time the log has grown by this much; it runs outside the turn and also flushes the log,
// which another writer's commit would otherwise flush for the steps before it.
constexpr int kCheckpointPages = 1000;
// The longest the log is let grow: at this length the steps wait for the checkpointer to copy
// all of it, so that the next step writes the log from its start again (the checkpointer alone
// rarely catches up with the steps, and the log's file would grow to the size of what they
// write).
constexpr int kLogPagesBound = 4 * kCheckpointPages;
// Between steps, so that a writer of another process, whose busy handler looks every 250 µs,
// finds the write lock free.
constexpr auto kStepGap = std::chrono::milliseconds(1);

// When the last step of any long write of this process was committed. The gap is kept
// process-wide: with several books stored at once, the next book's step would otherwise take
// the lock the moment the previous one let go, and another process's writer would wait for
// all of them.
std::atomic<std::chrono::steady_clock::rep> last_step_end{0};

std::chrono::steady_clock::time_point gap_end() {
  return std::chrono::steady_clock::time_point(
             std::chrono::steady_clock::duration(last_step_end.load())) +
         kStepGap;
}

// The turn, once the gap after the last step of this process has passed. A thread already
// holding the turn (a step within a larger write) takes it at once. Commands never wait for
// the gap: only long writes call this.
WriterTurn take_turn_after_gap() {
  if (this_thread_holds_writer_turn()) return WriterTurn::take();
  for (;;) {
    std::this_thread::sleep_until(gap_end());
    WriterTurn turn = WriterTurn::take();
    if (std::chrono::steady_clock::now() >= gap_end()) return turn;
  }
}

std::optional<int64_t> read_pragma(Connection& conn, const char* name) {
  auto value = query_row(conn, std::string("PRAGMA ") + name, {},
                         [](Statement& row) { return row.get_i64(0); });
  if (!value) return std::nullopt;
  return *value;
}

bool in_write_ahead_log(Connection& conn) {
  auto mode =
      query_row(conn, "PRAGMA journal_mode", {}, [](Statement& row) { return row.get_text(0); });
  return mode && *mode == "wal";
}

}  // namespace

SteppedWrite::SteppedWrite(Connection& conn, std::chrono::milliseconds budget)
    : conn_(conn), budget_(budget), log_pages_bound_(kLogPagesBound) {
  if (!in_write_ahead_log(conn_)) return;
  synchronous_ = read_pragma(conn_, "synchronous");
  // Only when the destructor takes the hook back: the connection may outlive this write.
  if (!synchronous_) return;
  // The log's growth is noted at each commit; checkpoints run between steps instead.
  sqlite3_wal_hook(conn_.handle(), &SteppedWrite::on_commit, this);
}

SteppedWrite::~SteppedWrite() {
  step_.reset();
  flush_commits(true);
  checkpointer_.reset();
  if (synchronous_) sqlite3_wal_autocheckpoint(conn_.handle(), kCheckpointPages);
}

int SteppedWrite::on_commit(void* self, sqlite3*, const char*, int pages) {
  static_cast<SteppedWrite*>(self)->log_pages_ = pages;
  return SQLITE_OK;
}

void SteppedWrite::flush_commits(bool flush) {
  if (!synchronous_) return;
  const std::string level = flush ? std::to_string(*synchronous_) : std::string("NORMAL");
  (void)conn_.execute("PRAGMA synchronous = " + level);
}

void SteppedWrite::between_steps() {
  // A log that started again from its beginning is shorter than at the last checkpoint.
  if (log_pages_ < log_pages_checkpointed_) {
    log_pages_checkpointed_ = 0;
    log_pages_bound_ = kLogPagesBound;
  }
  if (log_pages_ - log_pages_checkpointed_ < kCheckpointPages) return;
  log_pages_checkpointed_ = log_pages_;
  if (!checkpointer_ && !checkpointer_failed_) {
    auto started = LogCheckpointer::start(conn_);
    if (started) checkpointer_ = std::move(*started);
    checkpointer_failed_ = !started;
  }
  if (checkpointer_) {
    checkpointer_->request();
    if (log_pages_ < log_pages_bound_) return;
    checkpointer_->wait_idle();
    // A reader of an older state keeps its part of the log; not waited for again at once.
    log_pages_bound_ = log_pages_ + kLogPagesBound;
  } else {
    sqlite3_wal_checkpoint_v2(conn_.handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  }
}

Result<void> SteppedWrite::next() {
  if (step_ && Clock::now() - step_start_ < budget_) return {};
  if (step_) {
    auto committed = step_->commit();
    step_.reset();
    last_step_end = Clock::now().time_since_epoch().count();
    QS_TRY_VOID(committed);
    between_steps();
  } else {
    flush_commits(false);
  }
  // Held until the step's transaction holds the turn itself.
  WriterTurn turn = take_turn_after_gap();
  QS_TRY(step, Transaction::begin(conn_));
  step_.emplace(std::move(step));
  step_start_ = Clock::now();
  return {};
}

Result<void> SteppedWrite::finish() {
  if (!step_) return {};
  flush_commits(true);
  auto committed = step_->commit();
  step_.reset();
  last_step_end = Clock::now().time_since_epoch().count();
  return committed;
}

}  // namespace quillspire_lib::db
