// Checkpoints a library's write-ahead log on a thread and a connection of its own, so that a
// long write goes on while the log is copied into the database file. A checkpoint asked for
// while one runs is run once that one ends; asking again before then adds nothing.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "base/result.h"
#include "db/connection.h"

namespace quillspire_lib::db {

class LogCheckpointer {
 public:
  // Opens its own connection to the file `conn` has open as "main".
  static Result<std::unique_ptr<LogCheckpointer>> start(const Connection& conn);
  // Lets a running checkpoint end, then stops.
  ~LogCheckpointer();
  LogCheckpointer(const LogCheckpointer&) = delete;
  LogCheckpointer& operator=(const LogCheckpointer&) = delete;

  // A passive checkpoint: it copies what no reader still needs and never waits for a lock.
  void request();
  // Waits until every checkpoint asked for so far has run.
  void wait_idle();

 private:
  explicit LogCheckpointer(Connection conn);
  void run();

  Connection conn_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool asked_ = false;
  bool running_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace quillspire_lib::db
