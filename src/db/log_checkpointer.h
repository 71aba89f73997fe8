// Checkpoints a library's write-ahead log on a thread and a connection of its own, so that a
// long write goes on while the log is copied into the database file. A checkpoint asked for
// while one runs is run once that one ends; asking again before then adds nothing.
#pragma once

#include <sqlite3.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "base/command_thread.h"
#include "base/result.h"
#include "db/connection.h"

namespace quillspire_lib::db {

// A passive checkpoint on `handle`: it copies what no reader still needs and never waits for
// a lock. Another checkpoint running at the same time is no failure (that one copies the log);
// anything else is, with SQLite's text (a disk too full for the library to grow).
Result<void> checkpoint_passively(sqlite3* handle);

class LogCheckpointer {
 public:
  // Opens its own connection to the file `conn` has open as "main".
  static Result<std::unique_ptr<LogCheckpointer>> start(const Connection& conn);
  // Lets the checkpoints asked for end, then stops.
  ~LogCheckpointer() = default;
  LogCheckpointer(const LogCheckpointer&) = delete;
  LogCheckpointer& operator=(const LogCheckpointer&) = delete;

  void request();
  // Waits until every checkpoint asked for so far has run.
  void wait_idle() { thread_.drain(); }
  // The first checkpoint that failed, if any.
  Result<void> failure() const;

 private:
  explicit LogCheckpointer(Connection conn) : conn_(std::move(conn)) {}

  Connection conn_;
  std::atomic<bool> asked_{false};  // a checkpoint is queued and has not started
  mutable std::mutex failure_mutex_;
  std::optional<std::string> failure_;  // of the first checkpoint that failed
  CommandThread thread_{"checkpoint"};  // last: ended before the connection closes
};

}  // namespace quillspire_lib::db
