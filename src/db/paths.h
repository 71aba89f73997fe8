// The application data directory and the library database inside it. Every operation that
// needs the database calls open_library (get_db_path, then a connection from the pool) and
// drops the connection when it ends, which hands it back for the next operation.
#pragma once

#include <filesystem>

#include "base/app_handle.h"
#include "base/result.h"
#include "db/connection.h"

namespace quillspire_lib {

// The data directory, created with its parents when missing, with no permission for group
// and others (also when it existed before). Failures:
// "failed to get app data dir: ..." and "failed to create app data dir: ...".
Result<std::filesystem::path> ensure_app_data_dir(AppHandle& app);

// Clears the group and other permission bits of `path`; the owner's
// own bits are left as they are, so a file or directory its owner made read-only stays so.
void make_private_to_owner(const std::filesystem::path& path);

// The path of library.db in the data directory; the file itself is not touched.
Result<std::filesystem::path> get_db_path(AppHandle& app);

// get_db_path, then a connection with the schema brought up to date: an idle one kept from
// an earlier operation on the same file, else a new one from init_db (connection_pool.h).
Result<db::Connection> open_library(AppHandle& app);

}  // namespace quillspire_lib
