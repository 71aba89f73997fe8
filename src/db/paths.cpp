// Data directory resolution and the library's open, through the pool of idle connections.
#include "db/paths.h"

#include <sys/stat.h>

#include <system_error>

#include "db/connection_pool.h"

namespace quillspire_lib {

namespace {

// Clears the group and other bits of what `info` describes, as make_private_to_owner does.
void make_private(const std::filesystem::path& path, const struct stat& info) {
  if ((info.st_mode & 077) != 0) ::chmod(path.c_str(), info.st_mode & 07700);
}

}  // namespace

Result<std::filesystem::path> ensure_app_data_dir(AppHandle& app) {
  namespace fs = std::filesystem;
  auto dir = app.app_data_dir();
  if (!dir) return err("failed to get app data dir: " + dir.error());
  // One look at the directory serves both questions, whether it is there and whether others may
  // enter it: every command asks.
  struct stat info {};
  if (::stat(dir->c_str(), &info) != 0) {
    std::error_code ec;
    fs::create_directories(*dir, ec);
    if (ec) return err("failed to create app data dir: " + ec.message());
    if (::stat(dir->c_str(), &info) != 0) return *dir;
  }
  // The directory holds the note key and the library: private to the user, also when it was
  // made before (by an earlier version, or by hand).
  make_private(*dir, info);
  return *dir;
}

void make_private_to_owner(const std::filesystem::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0) make_private(path, info);
}

Result<std::filesystem::path> get_db_path(AppHandle& app) {
  auto dir = ensure_app_data_dir(app);
  if (!dir) return dir.take_error();
  return *dir / "library.db";
}

Result<db::Connection> open_library(AppHandle& app) {
  auto path = get_db_path(app);
  if (!path) return path.take_error();
  return db::ConnectionPool::open_library(*path);
}

}  // namespace quillspire_lib
