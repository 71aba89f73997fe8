// Steps of a long write.
#include "db/stepped_write.h"

#include <sys/statvfs.h>

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstdio>
#include <thread>
#include <utility>

#include "db/writer_turn.h"

namespace quillspire_lib::db {

namespace {

// Between steps, so that a writer of another process, whose busy handler looks every 250 µs,
// finds the write lock free.
constexpr auto kStepGap = std::chrono::milliseconds(1);
// Each page in the log is preceded by a frame header of this size.
constexpr int64_t kFrameHeaderBytes = 24;
// SQLite's own: the connection's automatic checkpoints, given back when the write ends.
constexpr int kAutoCheckpointPages = 1000;
// The durability level of the steps before the last: committed without a flush.
constexpr int64_t kNormalLevel = 1;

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

Result<int64_t> read_number(Connection& conn, const char* pragma) {
  return query_row(conn, std::string("PRAGMA ") + pragma, {},
                   [](Statement& row) { return row.get_i64(0); });
}

}  // namespace

std::string disk_full_text(std::uintmax_t bytes_left) {
  char left[32];
  std::snprintf(left, sizeof left, "%.1f", static_cast<double>(bytes_left) / (1 << 20));
  return std::string("磁盘空间不足: 资料库所在的磁盘只剩 ") + left +
         " MiB，为留出整理资料库所需的空间已停止写入";
}

SteppedWrite::SteppedWrite(Connection& conn, Growth growth, std::chrono::milliseconds budget)
    : conn_(conn), growth_(growth), budget_(budget) {}

SteppedWrite::~SteppedWrite() {
  step_.reset();
  // A connection left below its level would commit later operations without a flush.
  if (!restore_level()) conn_.close_on_return();
  // A write that did not end copies the log now, so that removing what it wrote finds the
  // log starting again (on a full disk, it could not grow).
  if (!finished_) copy_log();
  checkpointer_.reset();
  if (synchronous_) sqlite3_wal_autocheckpoint(conn_.handle(), kAutoCheckpointPages);
}

Result<void> SteppedWrite::prepare() {
  prepared_ = true;
  QS_TRY(mode, query_row(conn_, "PRAGMA journal_mode", {},
                         [](Statement& row) { return row.get_text(0); }));
  QS_TRY(page_size, read_number(conn_, "page_size"));
  page_size_ = page_size;
  const char* file = sqlite3_db_filename(conn_.handle(), "main");
  if (file != nullptr && *file != '\0') directory_ = std::filesystem::path(file).parent_path();
  if (mode != "wal") return {};
  QS_TRY(level, read_number(conn_, "synchronous"));
  synchronous_ = level;
  // The log's growth is noted at each commit; checkpoints run between steps instead.
  sqlite3_wal_hook(conn_.handle(), &SteppedWrite::on_commit, this);
  return {};
}

int SteppedWrite::on_commit(void* self, sqlite3*, const char*, int pages) {
  static_cast<SteppedWrite*>(self)->log_pages_ = pages;
  return SQLITE_OK;
}

Result<void> SteppedWrite::lower_level() {
  if (!synchronous_ || *synchronous_ <= kNormalLevel || lowered_) return {};
  QS_TRY_VOID(conn_.execute("PRAGMA synchronous = " + std::to_string(kNormalLevel)));
  lowered_ = true;
  return {};
}

Result<void> SteppedWrite::restore_level() {
  if (!lowered_) return {};
  // Outside a transaction: SQLite refuses to change the level inside one.
  QS_TRY_VOID(conn_.execute("PRAGMA synchronous = " + std::to_string(*synchronous_)));
  lowered_ = false;
  return {};
}

Result<void> SteppedWrite::between_steps() {
  if (checkpointer_) QS_TRY_VOID(checkpointer_->failure());
  // A log that started again from its beginning is shorter than at the last checkpoint.
  if (log_pages_ < log_pages_checkpointed_) {
    log_pages_checkpointed_ = 0;
    log_pages_before_step_ = 0;
    log_pages_bound_ = kLogPagesBound;
  }
  // The next step is taken to write as much as the largest step before it.
  step_pages_most_ = std::max(step_pages_most_, log_pages_ - log_pages_before_step_);
  log_pages_before_step_ = log_pages_;
  const bool due = log_pages_ - log_pages_checkpointed_ >= kCheckpointPages;
  const bool at_bound = log_pages_ + step_pages_most_ >= log_pages_bound_;
  if (!due && !at_bound) return {};
  log_pages_checkpointed_ = log_pages_;
  if (!checkpointer_ && !checkpointer_failed_) {
    auto started = LogCheckpointer::start(conn_);
    if (started) checkpointer_ = std::move(*started);
    checkpointer_failed_ = !started;
  }
  if (!checkpointer_) return checkpoint_passively(conn_.handle());
  checkpointer_->request();
  if (!at_bound) return {};
  checkpointer_->wait_idle();
  QS_TRY_VOID(checkpointer_->failure());
  // A reader of an older state keeps its part of the log; not waited for again at once.
  log_pages_bound_ = log_pages_ + kLogPagesBound;
  return {};
}

Result<void> SteppedWrite::check_room() const {
  if (growth_ == Growth::Shrinks || directory_.empty()) return {};
  struct statvfs disk {};
  if (::statvfs(directory_.c_str(), &disk) != 0) return {};  // nothing known: go on
  const std::uintmax_t left = static_cast<std::uintmax_t>(disk.f_bavail) * disk.f_frsize;
  // Copying the whole log into the library may make it grow by as much; the next step may
  // lengthen the log and the library by what a step wrote at most.
  const std::uintmax_t needed = static_cast<std::uintmax_t>(log_pages_ + 2 * step_pages_most_) *
                                    (page_size_ + kFrameHeaderBytes) +
                                kDiskMarginBytes;
  if (left >= needed) return {};
  return err(disk_full_text(left));
}

Result<void> SteppedWrite::commit_step() {
  auto committed = step_->commit();
  step_.reset();
  last_step_end = Clock::now().time_since_epoch().count();
  return committed;
}

Result<void> SteppedWrite::begin_step() {
  // Held until the step's transaction holds the turn itself.
  WriterTurn turn = take_turn_after_gap();
  QS_TRY(step, Transaction::begin(conn_));
  step_.emplace(std::move(step));
  step_start_ = Clock::now();
  return {};
}

Result<void> SteppedWrite::next(std::size_t bytes) {
  assert(!last_ && "no step follows the last");
  if (!prepared_) QS_TRY_VOID(prepare());
  const bool spent = step_bytes_ > 0 && step_bytes_ + bytes > kWriteStepBytes;
  step_bytes_ += bytes;
  if (step_ && !spent && Clock::now() - step_start_ < budget_) return {};
  step_bytes_ = bytes;
  if (step_) {
    QS_TRY_VOID(commit_step());
    QS_TRY_VOID(between_steps());
  } else {
    QS_TRY_VOID(lower_level());
  }
  QS_TRY_VOID(check_room());
  return begin_step();
}

Result<void> SteppedWrite::end_step() {
  assert(!last_ && "the last step ends with finish");
  if (!step_) return {};
  step_bytes_ = 0;
  QS_TRY_VOID(commit_step());
  return between_steps();
}

Result<void> SteppedWrite::begin_last() {
  assert(!last_ && "one last step");
  if (!prepared_) QS_TRY_VOID(prepare());
  if (step_) {
    QS_TRY_VOID(commit_step());
    QS_TRY_VOID(between_steps());
  }
  QS_TRY_VOID(restore_level());
  QS_TRY_VOID(check_room());
  QS_TRY_VOID(begin_step());
  last_ = true;
  return {};
}

Result<void> SteppedWrite::finish() {
  Result<void> committed;
  if (step_) committed = commit_step();
  Result<void> restored = restore_level();
  QS_TRY_VOID(committed);
  finished_ = restored.ok();
  return restored;
}

void SteppedWrite::copy_log() {
  if (!synchronous_ || log_pages_ == 0) return;
  // Best effort: a log not copied now is copied by the next checkpoint of any connection.
  if (checkpointer_) {
    checkpointer_->request();
    checkpointer_->wait_idle();
  } else {
    (void)checkpoint_passively(conn_.handle());
  }
}

}  // namespace quillspire_lib::db
