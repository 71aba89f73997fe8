// The pool: the idle handles, latest dropped last, and for every handle it made (idle or in
// use) the path and file (device and inode) it was opened on, checked at every reuse. The open
// file keeps its inode taken, so a file put in its place under the path has another one. The
// file's size when a handle was last given back is kept too: the program never makes the
// library smaller, so a file found shorter was cut (by another program, a failing disk), and a
// kept handle would answer from pages it read before; a new connection reads the file.
#include "db/connection_pool.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "db/schema.h"

namespace quillspire_lib::db {

namespace {

// The command thread, three book stores, an acceptance and an AI request at once.
constexpr std::size_t kMaxIdle = 6;
// A connection's page cache is about 2 MiB at its default size; one grown past this (a pragma
// of a long write) is closed rather than kept with its memory.
constexpr int kMaxKeptCacheBytes = 4 << 20;

struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

struct FileState {
  FileIdentity identity;
  off_t size = 0;
};

// Where a connection stood when the library's layout and built-in rows were last checked on it:
// the data version SQLite gives it (moved on by every commit of another connection or
// program) and the changes it made itself.
struct Checked {
  int64_t data_version = 0;
  int64_t own_changes = 0;
  bool operator==(const Checked&) const = default;
};

struct Origin {
  std::string path;
  FileState file;
  std::optional<Checked> checked;
};

struct IdleHandle {
  sqlite3* handle = nullptr;
  std::thread::id last_thread;
};

struct Pool {
  std::mutex mutex;
  std::unordered_map<sqlite3*, Origin> origins;  // every handle the pool made
  std::vector<IdleHandle> idle;                  // latest dropped last
};

void close_all(const std::vector<sqlite3*>& handles) {
  for (sqlite3* handle : handles) sqlite3_close_v2(handle);
}

std::vector<sqlite3*> take_all_idle(Pool& pool) {
  std::vector<sqlite3*> taken;
  std::lock_guard lock(pool.mutex);
  for (const IdleHandle& idle : pool.idle) {
    pool.origins.erase(idle.handle);
    taken.push_back(idle.handle);
  }
  pool.idle.clear();
  return taken;
}

Pool& pool() {
  // Never destroyed: workers may still drop connections while the program exits. The idle ones
  // are closed at exit, so the log is checkpointed and removed as before.
  static Pool* const kept = [] {
    auto* made = new Pool;
    std::atexit([] { close_all(take_all_idle(pool())); });
    return made;
  }();
  return *kept;
}

std::optional<FileState> state_of(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return FileState{{info.st_dev, info.st_ino}, info.st_size};
}

// An idle handle of `file` at `path`, removed from the idle list; handles of the path that
// name another file now, or a file cut shorter, are moved to `stale`.
sqlite3* take_idle(Pool& p, const std::string& path, const FileState& file,
                   std::vector<sqlite3*>& stale) {
  const std::thread::id self = std::this_thread::get_id();
  std::optional<std::size_t> chosen;
  for (std::size_t i = p.idle.size(); i-- > 0;) {
    const Origin& origin = p.origins.at(p.idle[i].handle);
    if (origin.path != path) continue;
    if (origin.file.identity != file.identity || file.size < origin.file.size) {
      stale.push_back(p.idle[i].handle);
      continue;
    }
    if (!chosen || p.idle[i].last_thread == self) chosen = i;
    if (p.idle[i].last_thread == self) break;
  }
  sqlite3* found = chosen ? p.idle[*chosen].handle : nullptr;
  std::erase_if(p.idle, [&](const IdleHandle& idle) {
    return idle.handle == found ||
           std::find(stale.begin(), stale.end(), idle.handle) != stale.end();
  });
  for (sqlite3* handle : stale) p.origins.erase(handle);
  return found;
}

bool reusable(sqlite3* handle) {
  // A statement still alive belongs to someone; an open transaction (a failed rollback) is
  // rolled back here or the handle is not kept.
  if (sqlite3_next_stmt(handle, nullptr) != nullptr) return false;
  // A library that could not be written when the connection was made may be writable again
  // (its owner gave the permission back): the next operation opens it anew.
  if (sqlite3_db_readonly(handle, "main") == 1) return false;
  if (sqlite3_get_autocommit(handle) == 0) {
    (void)sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
    if (sqlite3_get_autocommit(handle) == 0) return false;
  }
  int cache = 0, highest = 0;
  if (sqlite3_db_status(handle, SQLITE_DBSTATUS_CACHE_USED, &cache, &highest, 0) != SQLITE_OK)
    return false;
  return cache <= kMaxKeptCacheBytes;
}

Result<Checked> checked_now(Connection& conn) {
  QS_TRY(version,
         query_row(conn, "PRAGMA data_version", {}, [](Statement& row) { return row.get_i64(0); }));
  return Checked{version, sqlite3_total_changes64(conn.handle())};
}

// The layout and built-in rows checked on a connection taken from the idle ones, unless nothing
// was written to the library since they were last checked on it, by it or by anyone else. The
// point where it stands now.
Result<Checked> check_if_changed(Connection& conn, const std::optional<Checked>& last) {
  QS_TRY(now, checked_now(conn));
  if (last && *last == now) return now;
  // Another program may have taken the library to a newer layout, or removed a built-in row,
  // since this connection was last used.
  QS_TRY_VOID(refuse_newer_layout(conn));
  QS_TRY_VOID(restore_built_in_rows(conn));
  return checked_now(conn);
}

void record_checked(Pool& p, sqlite3* handle, const Checked& checked) {
  std::lock_guard lock(p.mutex);
  if (const auto origin = p.origins.find(handle); origin != p.origins.end()) {
    origin->second.checked = checked;
  }
}

}  // namespace

Result<Connection> ConnectionPool::open_library(const std::filesystem::path& path) {
  Pool& p = pool();
  const std::string name = path.native();
  if (const std::optional<FileState> file = state_of(name)) {
    std::vector<sqlite3*> stale;
    sqlite3* found = nullptr;
    std::optional<Checked> last;
    {
      std::lock_guard lock(p.mutex);
      found = take_idle(p, name, *file, stale);
      if (found != nullptr) last = p.origins.at(found).checked;
    }
    close_all(stale);
    if (found != nullptr) {
      Connection conn(found);
      conn.pooled_ = true;
      QS_TRY(checked, check_if_changed(conn, last));
      record_checked(p, found, checked);
      return conn;
    }
  }
  QS_TRY(conn, init_db(path));
  // init_db checked the layout and the built-in rows.
  QS_TRY(checked, checked_now(conn));
  // The file exists now; a path that cannot be looked at gives a connection that is not kept.
  if (const std::optional<FileState> file = state_of(name)) {
    std::lock_guard lock(p.mutex);
    p.origins[conn.handle()] = Origin{name, *file, checked};
    conn.pooled_ = true;
  }
  return conn;
}

void ConnectionPool::give_back(sqlite3* handle) {
  const bool keep = reusable(handle);
  const char* name = sqlite3_db_filename(handle, "main");
  const std::optional<FileState> now = name != nullptr ? state_of(name) : std::nullopt;
  std::vector<sqlite3*> closing;
  {
    Pool& p = pool();
    std::lock_guard lock(p.mutex);
    const auto origin = p.origins.find(handle);
    if (origin != p.origins.end() && now && now->identity == origin->second.file.identity) {
      origin->second.file.size = std::max(origin->second.file.size, now->size);
    }
    if (keep && origin != p.origins.end()) {
      p.idle.push_back({handle, std::this_thread::get_id()});
      if (p.idle.size() > kMaxIdle) {
        closing.push_back(p.idle.front().handle);
        p.origins.erase(p.idle.front().handle);
        p.idle.erase(p.idle.begin());
      }
    } else {
      p.origins.erase(handle);
      closing.push_back(handle);
    }
  }
  close_all(closing);
}

void ConnectionPool::close_idle() {
  close_all(take_all_idle(pool()));
}

std::size_t ConnectionPool::idle_count() {
  Pool& p = pool();
  std::lock_guard lock(p.mutex);
  return p.idle.size();
}

}  // namespace quillspire_lib::db
