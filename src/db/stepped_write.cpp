// Steps of a long write.
#include "db/stepped_write.h"

#include <thread>
#include <utility>

namespace quillspire_lib::db {

namespace {

// SQLite's own automatic checkpoint size, in log pages: here the checkpoint runs between
// steps, outside the turn; it also flushes the log, which another writer's commit would
// otherwise flush for the steps before it.
constexpr int kCheckpointPages = 1000;
// Between steps, so that a writer of another process, whose busy handler looks every 250 µs,
// finds the write lock free.
constexpr auto kStepGap = std::chrono::milliseconds(1);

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
    : conn_(conn), budget_(budget) {
  if (!in_write_ahead_log(conn_)) return;
  synchronous_ = read_pragma(conn_, "synchronous");
  // The log's growth is noted at each commit; checkpoints run between steps instead.
  sqlite3_wal_hook(conn_.handle(), &SteppedWrite::on_commit, this);
}

SteppedWrite::~SteppedWrite() {
  step_.reset();
  flush_commits(true);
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
  if (log_pages_ >= kCheckpointPages) {
    sqlite3_wal_checkpoint_v2(conn_.handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    log_pages_ = 0;
  }
  std::this_thread::sleep_for(kStepGap);
}

Result<void> SteppedWrite::next() {
  if (step_ && Clock::now() - step_start_ < budget_) return {};
  if (step_) {
    auto committed = step_->commit();
    step_.reset();
    QS_TRY_VOID(committed);
    between_steps();
  } else {
    flush_commits(false);
  }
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
  return committed;
}

}  // namespace quillspire_lib::db
