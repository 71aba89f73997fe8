// The log's checkpointing thread.
#include "db/log_checkpointer.h"

#include <utility>

namespace quillspire_lib::db {

Result<std::unique_ptr<LogCheckpointer>> LogCheckpointer::start(const Connection& conn) {
  const char* file = sqlite3_db_filename(conn.handle(), "main");
  if (file == nullptr || *file == '\0') return err("no database file to checkpoint");
  QS_TRY(own, Connection::open(file));
  // A connection that has read nothing yet has not opened the log, and its checkpoint would do
  // nothing.
  QS_TRY_VOID(own.execute("SELECT count(*) FROM sqlite_master"));
  return std::unique_ptr<LogCheckpointer>(new LogCheckpointer(std::move(own)));
}

LogCheckpointer::LogCheckpointer(Connection conn)
    : conn_(std::move(conn)), thread_([this] { run(); }) {}

LogCheckpointer::~LogCheckpointer() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void LogCheckpointer::request() {
  {
    std::lock_guard lock(mutex_);
    asked_ = true;
  }
  changed_.notify_all();
}

void LogCheckpointer::wait_idle() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return !asked_ && !running_; });
}

void LogCheckpointer::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return asked_ || stopping_; });
    if (stopping_) return;
    asked_ = false;
    running_ = true;
    lock.unlock();
    sqlite3_wal_checkpoint_v2(conn_.handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    lock.lock();
    running_ = false;
    changed_.notify_all();
  }
}

}  // namespace quillspire_lib::db
