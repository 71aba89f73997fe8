// The library database's schema script and init_db, which opens a library connection. The
// script runs only on a file whose recorded schema version (PRAGMA user_version) is older
// than kSchemaVersion, and switches it to write-ahead logging; a current file is opened with
// reads alone (the built-in rows are checked, and put back only when one is missing).
#pragma once

#include <filesystem>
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

// A new connection to the library at `path`, the schema brought up to date one statement at
// a time when its version is older. On a failure the connection is closed and the error of
// the failing statement returned.
Result<Connection> init_db(const std::filesystem::path& path);

// Puts the built-in categories and AI configurations back when one is missing (init_db does
// it at every open; a reused connection at every reuse). A read finds out, so a library where
// all are present is not written.
Result<void> restore_built_in_rows(Connection& conn);

}  // namespace quillspire_lib::db
