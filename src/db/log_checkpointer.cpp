// The log's checkpointing thread.
#include "db/log_checkpointer.h"

#include <utility>

namespace quillspire_lib::db {

Result<void> checkpoint_passively(sqlite3* handle) {
  const int rc =
      sqlite3_wal_checkpoint_v2(handle, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  if (rc == SQLITE_OK || rc == SQLITE_BUSY) return {};
  return err(sqlite3_errmsg(handle));
}

Result<std::unique_ptr<LogCheckpointer>> LogCheckpointer::start(const Connection& conn) {
  const char* file = sqlite3_db_filename(conn.handle(), "main");
  if (file == nullptr || *file == '\0') return err("no database file to checkpoint");
  QS_TRY(own, Connection::open(file));
  // A connection that has read nothing yet has not opened the log, and its checkpoint would do
  // nothing.
  QS_TRY_VOID(own.execute("SELECT count(*) FROM sqlite_master"));
  return std::unique_ptr<LogCheckpointer>(new LogCheckpointer(std::move(own)));
}

void LogCheckpointer::request() {
  if (asked_.exchange(true)) return;
  thread_.post([this] {
    asked_ = false;  // a request from here on is run after this checkpoint
    auto done = checkpoint_passively(conn_.handle());
    if (done) return;
    std::lock_guard lock(failure_mutex_);
    if (!failure_) failure_ = done.error();
  });
}

Result<void> LogCheckpointer::failure() const {
  std::lock_guard lock(failure_mutex_);
  if (!failure_) return {};
  return err(*failure_);
}

}  // namespace quillspire_lib::db
