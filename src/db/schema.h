// The library database's schema script and init_db, which opens a library connection. The
// script runs only on a file whose recorded schema version (PRAGMA user_version) is older
// than kSchemaVersion, and switches it to write-ahead logging; a current file is opened with
// reads alone (the built-in rows are checked, and put back only when one is missing).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "db/connection.h"

namespace quillspire_lib::db {

struct SchemaStatement {
  std::string_view sql;
  // A column addition: its outcome is discarded and the script goes on.
  bool outcome_ignored = false;
};

// The layout the script makes. Raise it when a statement is added to the script.
inline constexpr int64_t kSchemaVersion = 2;

// The 43 statements of the script, in order.
const std::vector<SchemaStatement>& schema_script();

// The value PRAGMA temp_store reads back when temporary storage is in memory.
inline constexpr int64_t kTempStoreMemory = 2;

// A new connection to the library at `path`, its temporary storage in memory, the schema
// brought up to date one statement at a time when its version is older and the indexes added
// since made where missing. A library of a newer layout is refused and left as it
// is. A library the program may not write is opened for reading (every write then fails with
// SQLite's read-only error) and read in the layout it has. On a failure the connection is
// closed and the error of the failing statement returned.
Result<Connection> init_db(const std::filesystem::path& path);

// The refusal of a library whose layout is newer than kSchemaVersion (a newer program's).
std::string newer_layout_text(int64_t layout);

// Refuses a library whose recorded layout is newer than kSchemaVersion (init_db at every open,
// the pool at every reuse, so a library a newer program took over is refused from then on);
// the connection is then closed when dropped, without copying its log into the file. The
// layout recorded otherwise.
Result<int64_t> refuse_newer_layout(Connection& conn);

// Puts the built-in categories and AI configurations back when one is missing (init_db does
// it at every open; a reused connection at every reuse). A read finds out, so a library where
// all are present is not written; a read-only library is left as it is.
Result<void> restore_built_in_rows(Connection& conn);

}  // namespace quillspire_lib::db
