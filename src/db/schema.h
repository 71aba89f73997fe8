// The library database's schema script and init_db, which opens a connection and brings the
// file to the current layout on every open.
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

// The 42 statements of the script, in order.
const std::vector<SchemaStatement>& schema_script();

// Opens the database at `path` and runs the schema script one statement at a time. On a
// failure the connection is closed and the error of the failing statement returned.
Result<Connection> init_db(const std::filesystem::path& path);

}  // namespace quillspire_lib::db
