// Library connections kept open between operations. Opening one costs more than most commands
// (the file, the schema check, the log's index, a cold page cache), so a library connection
// that an operation drops is kept idle and handed to the next operation on the same file, on
// any thread, one user at a time. A kept connection is reused only while its path still names
// the file it was opened on; SQLite itself makes each read see the latest commit of every
// connection and process. Writes still take the writer turn per statement or transaction.
#pragma once

#include <sqlite3.h>

#include <cstddef>
#include <filesystem>

#include "base/result.h"
#include "db/connection.h"

namespace quillspire_lib::db {

class ConnectionPool {
 public:
  // A connection to the library at `path` with its schema current: an idle one of the same
  // file when one is kept (the one this thread used last, else the latest dropped), else a new
  // one from init_db. Dropping it hands it back.
  static Result<Connection> open_library(const std::filesystem::path& path);

  // Closes every idle connection (tests; the pool also does it when the program exits).
  static void close_idle();

  // The number of idle connections kept (tests).
  static std::size_t idle_count();

 private:
  friend class Connection;
  // Keeps a dropped connection idle, or closes it: when it still has statements, a
  // transaction that does not roll back, a page cache grown past the default's size, when it
  // could only read its library, or when enough are idle already.
  static void give_back(sqlite3* handle);
};

}  // namespace quillspire_lib::db
