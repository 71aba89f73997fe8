// Checkpoints a library's write-ahead log on a thread and a connection of its own, so that a
// long write goes on while the log is copied into the database file. A checkpoint asked for
// while one runs is run once that one ends; asking again before then adds nothing.
#pragma once

#include <atomic>
#include <memory>

#include "base/command_thread.h"
#include "base/result.h"
#include "db/connection.h"

namespace quillspire_lib::db {

class LogCheckpointer {
 public:
  // Opens its own connection to the file `conn` has open as "main".
  static Result<std::unique_ptr<LogCheckpointer>> start(const Connection& conn);
  // Lets the checkpoints asked for end, then stops.
  ~LogCheckpointer() = default;
  LogCheckpointer(const LogCheckpointer&) = delete;
  LogCheckpointer& operator=(const LogCheckpointer&) = delete;

  // A passive checkpoint: it copies what no reader still needs and never waits for a lock.
  void request();
  // Waits until every checkpoint asked for so far has run.
  void wait_idle() { thread_.drain(); }

 private:
  explicit LogCheckpointer(Connection conn) : conn_(std::move(conn)) {}

  Connection conn_;
  std::atomic<bool> asked_{false};      // a checkpoint is queued and has not started
  CommandThread thread_{"checkpoint"};  // last: ended before the connection closes
};

}  // namespace quillspire_lib::db
