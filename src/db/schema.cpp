// The schema script: conditional creations, column additions whose failure is ignored (the
// column usually exists already), and the built-in rows, inserted only when missing; and the
// open of a library connection around it.
#include "db/schema.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <optional>
#include <string>

#include "db/paths.h"
#include "db/writer_turn.h"

namespace quillspire_lib::db {

namespace {

// The built-in rows that are missing, as the source of an INSERT ... SELECT or a COUNT(*).
// Rows already present are never selected, so nothing is inserted and no AUTOINCREMENT
// counter moves when all are there.
constexpr std::string_view kMissingCategories =
    "(VALUES ('概念', '#3B82F6'), ('观点', '#10B981'), ('疑问', '#F59E0B'), "
    "('行动', '#EF4444')) AS v "
    "WHERE NOT EXISTS (SELECT 1 FROM categories c WHERE c.name = v.column1)";
constexpr std::string_view kMissingAiConfigs =
    "(VALUES ('openai', 'gpt-3.5-turbo'), ('anthropic', 'claude-3-sonnet-20240229'), "
    "('google', 'gemini-pro'), ('openai-cn', 'gpt-3.5-turbo')) AS v "
    "WHERE NOT EXISTS (SELECT 1 FROM ai_config a WHERE a.platform = v.column1)";

const std::string& built_in_categories_insert() {
  static const std::string sql =
      "INSERT INTO categories (name, color) SELECT v.column1, v.column2 FROM " +
      std::string(kMissingCategories);
  return sql;
}

const std::string& built_in_ai_configs_insert() {
  static const std::string sql =
      "INSERT INTO ai_config (platform, model, is_active) SELECT v.column1, v.column2, 0 FROM " +
      std::string(kMissingAiConfigs);
  return sql;
}

}  // namespace

const std::vector<SchemaStatement>& schema_script() {
  static const std::vector<SchemaStatement> script = {
      {"PRAGMA encoding = 'UTF-8'"},
      {R"(CREATE TABLE IF NOT EXISTS books (
        id INTEGER PRIMARY KEY,
        title TEXT NOT NULL,
        author TEXT,
        file_path TEXT NOT NULL UNIQUE,
        cover_image TEXT,
        added_at DATETIME DEFAULT CURRENT_TIMESTAMP
      ))"},
      {"ALTER TABLE books ADD COLUMN parse_status TEXT DEFAULT 'pending'", true},
      {"ALTER TABLE books ADD COLUMN parse_quality TEXT DEFAULT 'native'", true},
      {"ALTER TABLE books ADD COLUMN total_blocks INTEGER DEFAULT 0", true},
      {R"(CREATE TABLE IF NOT EXISTS chapters (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        book_id INTEGER NOT NULL,
        title TEXT NOT NULL,
        chapter_index INTEGER NOT NULL,
        confidence_level TEXT DEFAULT 'explicit',
        created_at DATETIME DEFAULT CURRENT_TIMESTAMP,
        FOREIGN KEY (book_id) REFERENCES books(id) ON DELETE CASCADE
      ))"},
      {"ALTER TABLE chapters ADD COLUMN raw_html TEXT", true},
      {"ALTER TABLE chapters ADD COLUMN render_mode TEXT DEFAULT 'irp'", true},
      {"ALTER TABLE chapters ADD COLUMN heading_level INTEGER DEFAULT 1", true},
      // An "html" chapter with NULL raw_html shows the markup of its book's chapter at this
      // index (one spine file stored once for all its table-of-contents entries).
      {"ALTER TABLE chapters ADD COLUMN markup_chapter_index INTEGER", true},
      {R"(CREATE TABLE IF NOT EXISTS blocks (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        chapter_id INTEGER NOT NULL,
        block_index INTEGER NOT NULL,
        block_type TEXT NOT NULL,
        runs_json TEXT NOT NULL,
        created_at DATETIME DEFAULT CURRENT_TIMESTAMP,
        FOREIGN KEY (chapter_id) REFERENCES chapters(id) ON DELETE CASCADE
      ))"},
      {R"(CREATE TABLE IF NOT EXISTS asset_mappings (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        book_id INTEGER NOT NULL,
        original_path TEXT NOT NULL,
        local_path TEXT NOT NULL,
        asset_type TEXT DEFAULT 'image',
        created_at DATETIME DEFAULT CURRENT_TIMESTAMP,
        FOREIGN KEY (book_id) REFERENCES books(id) ON DELETE CASCADE
      ))"},
      {R"(CREATE TABLE IF NOT EXISTS reading_progress (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        book_id INTEGER NOT NULL,
        chapter_index INTEGER NOT NULL,
        scroll_offset INTEGER DEFAULT 0,
        updated_at DATETIME DEFAULT CURRENT_TIMESTAMP,
        FOREIGN KEY (book_id) REFERENCES books(id) ON DELETE CASCADE,
        UNIQUE(book_id)
      ))"},
      {"CREATE INDEX IF NOT EXISTS idx_chapters_book_id ON chapters(book_id)"},
      {"CREATE INDEX IF NOT EXISTS idx_chapters_index ON chapters(book_id, chapter_index)"},
      {"CREATE INDEX IF NOT EXISTS idx_blocks_chapter_id ON blocks(chapter_id)"},
      {"CREATE INDEX IF NOT EXISTS idx_blocks_index ON blocks(chapter_id, block_index)"},
      {"CREATE INDEX IF NOT EXISTS idx_asset_mappings_book_id ON asset_mappings(book_id)"},
      {"CREATE INDEX IF NOT EXISTS idx_reading_progress_book_id ON reading_progress(book_id)"},
      {R"(CREATE TABLE IF NOT EXISTS categories (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        name TEXT NOT NULL UNIQUE,
        color TEXT,
        created_at DATETIME DEFAULT CURRENT_TIMESTAMP
      ))"},
      {R"(CREATE TABLE IF NOT EXISTS tags (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        name TEXT NOT NULL UNIQUE,
        color TEXT,
        created_at DATETIME DEFAULT CURRENT_TIMESTAMP
      ))"},
      {R"(CREATE TABLE IF NOT EXISTS notes (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        title TEXT NOT NULL,
        content TEXT,
        category_id INTEGER,
        book_id INTEGER,
        chapter_index INTEGER,
        highlighted_text TEXT,
        annotation_type TEXT DEFAULT 'highlight',
        position_start INTEGER,
        position_end INTEGER,
        created_at DATETIME DEFAULT CURRENT_TIMESTAMP,
        updated_at DATETIME DEFAULT CURRENT_TIMESTAMP,
        FOREIGN KEY (category_id) REFERENCES categories(id),
        FOREIGN KEY (book_id) REFERENCES books(id)
      ))"},
      {"ALTER TABLE notes ADD COLUMN annotation_type TEXT DEFAULT 'highlight'", true},
      {"ALTER TABLE notes ADD COLUMN deleted_at DATETIME", true},
      {R"(CREATE TABLE IF NOT EXISTS note_tags (
        note_id INTEGER NOT NULL,
        tag_id INTEGER NOT NULL,
        PRIMARY KEY (note_id, tag_id),
        FOREIGN KEY (note_id) REFERENCES notes(id) ON DELETE CASCADE,
        FOREIGN KEY (tag_id) REFERENCES tags(id) ON DELETE CASCADE
      ))"},
      {"CREATE INDEX IF NOT EXISTS idx_notes_book_id ON notes(book_id)"},
      {"CREATE INDEX IF NOT EXISTS idx_notes_category_id ON notes(category_id)"},
      {"CREATE INDEX IF NOT EXISTS idx_notes_created_at ON notes(created_at)"},
      {"CREATE INDEX IF NOT EXISTS idx_notes_deleted_at ON notes(deleted_at)"},
      {built_in_categories_insert()},
      {R"(CREATE TABLE IF NOT EXISTS ai_config (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        platform TEXT NOT NULL UNIQUE,
        api_key TEXT,
        base_url TEXT,
        model TEXT,
        temperature REAL DEFAULT 0.7,
        max_tokens INTEGER DEFAULT 2000,
        is_active INTEGER DEFAULT 0,
        created_at DATETIME DEFAULT CURRENT_TIMESTAMP,
        updated_at DATETIME DEFAULT CURRENT_TIMESTAMP
      ))"},
      {built_in_ai_configs_insert()},
      {R"(CREATE TABLE IF NOT EXISTS note_statistics (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        note_id INTEGER NOT NULL,
        action_type TEXT NOT NULL,
        action_time DATETIME DEFAULT CURRENT_TIMESTAMP,
        duration_seconds INTEGER,
        FOREIGN KEY (note_id) REFERENCES notes(id) ON DELETE CASCADE
      ))"},
      {"CREATE INDEX IF NOT EXISTS idx_statistics_note_id ON note_statistics(note_id)"},
      {"CREATE INDEX IF NOT EXISTS idx_statistics_action_time ON note_statistics(action_time)"},
      {R"(CREATE VIEW IF NOT EXISTS note_analytics AS
        SELECT
          DATE(action_time) as date,
          action_type,
          COUNT(*) as action_count,
          AVG(duration_seconds) as avg_duration
        FROM note_statistics
        GROUP BY DATE(action_time), action_type)"},
      {R"(CREATE TABLE IF NOT EXISTS reading_units (
        id TEXT PRIMARY KEY,
        book_id INTEGER NOT NULL,
        title TEXT NOT NULL,
        level INTEGER NOT NULL CHECK(level IN (1, 2)),
        parent_id TEXT,
        segment_ids TEXT NOT NULL,
        start_block_id INTEGER NOT NULL,
        end_block_id INTEGER NOT NULL,
        source TEXT NOT NULL CHECK(source IN ('toc', 'heuristic')),
        content_type TEXT CHECK(content_type IN ('frontmatter', 'body', 'backmatter')),
        summary_text TEXT,
        summary_generated_at INTEGER,
        summary_model TEXT,
        created_at INTEGER NOT NULL,
        FOREIGN KEY (book_id) REFERENCES books(id) ON DELETE CASCADE,
        FOREIGN KEY (parent_id) REFERENCES reading_units(id) ON DELETE CASCADE
      ))"},
      {R"(CREATE TABLE IF NOT EXISTS debug_segment_scores (
        segment_id TEXT PRIMARY KEY,
        book_id INTEGER NOT NULL,
        scores TEXT NOT NULL,
        weights TEXT NOT NULL,
        total_score REAL NOT NULL,
        decision TEXT NOT NULL CHECK(decision IN ('merge', 'new')),
        decision_reason TEXT NOT NULL,
        fallback INTEGER NOT NULL DEFAULT 0 CHECK(fallback IN (0, 1)),
        fallback_reason TEXT,
        content_type TEXT CHECK(content_type IN ('frontmatter', 'body', 'backmatter')),
        level INTEGER CHECK(level IN (1, 2)),
        created_at INTEGER NOT NULL,
        FOREIGN KEY (book_id) REFERENCES books(id) ON DELETE CASCADE
      ))"},
      {"ALTER TABLE books ADD COLUMN chapter_rule_version TEXT DEFAULT 'v1.0'", true},
      {"CREATE INDEX IF NOT EXISTS idx_reading_units_book_id ON reading_units(book_id)"},
      {"CREATE INDEX IF NOT EXISTS idx_reading_units_level ON reading_units(book_id, level)"},
      {"CREATE INDEX IF NOT EXISTS idx_reading_units_parent_id ON reading_units(parent_id)"},
      {"CREATE INDEX IF NOT EXISTS idx_debug_scores_book_id ON debug_segment_scores(book_id)"},
      // A book's chapter list (ids, titles and heading levels in chapter order) read from the
      // index alone, never from the rows that hold the markup.
      {"CREATE INDEX IF NOT EXISTS idx_chapters_list ON chapters(book_id, chapter_index, id, "
       "title, heading_level)"},
  };
  return script;
}

namespace {

// The library, its log and its index are the user's alone. SQLite makes the log and its
// index with the mode of the database file, so the file itself is made private here, before
// the first statement creates them (by its path: opening it here would drop SQLite's locks).
// Only bits are taken away, never given: a library its owner made read-only stays read-only.
// A log or index made while the library was read-only gets back the owner's read and write
// bits the library has now, else a library made writable again could not be written.
void make_private(const std::filesystem::path& path) {
  make_private_to_owner(path);
  struct stat library {};
  if (::stat(path.c_str(), &library) != 0) return;
  for (const char* suffix : {"-wal", "-shm"}) {
    const std::string name = path.native() + suffix;
    struct stat info {};
    if (::stat(name.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    const mode_t wanted = (info.st_mode | (library.st_mode & 0600)) & 07700;
    if ((info.st_mode & 07777) != wanted) ::chmod(name.c_str(), wanted);
  }
}

Result<int64_t> user_version(Connection& conn) {
  return query_row(conn, "PRAGMA user_version", {}, [](Statement& row) { return row.get_i64(0); });
}

// The layout a library file's header records (its user_version: 4 bytes, big-endian, at
// offset 60), read without SQLite; no value for a missing file or one that is no SQLite file.
std::optional<int64_t> layout_in_header(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  unsigned char header[64];
  const ssize_t got = ::pread(fd, header, sizeof header, 0);
  ::close(fd);
  static constexpr char kMagic[] = "SQLite format 3";  // with its NUL: 16 bytes
  if (got != static_cast<ssize_t>(sizeof header) || std::memcmp(header, kMagic, 16) != 0) {
    return std::nullopt;
  }
  const uint32_t layout = (uint32_t{header[60]} << 24) | (uint32_t{header[61]} << 16) |
                          (uint32_t{header[62]} << 8) | uint32_t{header[63]};
  return static_cast<int32_t>(layout);
}

// A library that exists, has no log beside it and lies where no log can be made (a directory
// the program may not write, a read-only mount) is read as it stands in its file: SQLite
// could not open it otherwise, and without a log the file holds every commit.
bool readable_only_as_it_stands(const std::filesystem::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  if (::access((path.native() + "-wal").c_str(), F_OK) == 0) return false;
  const std::filesystem::path dir = path.has_parent_path() ? path.parent_path() : ".";
  return ::faccessat(AT_FDCWD, dir.c_str(), W_OK, AT_EACCESS) != 0;
}

// Runs the script unless another thread did while this one waited for the turn; the version
// is recorded only once the file is in write-ahead-log mode, so a file that could not switch
// (another process held it) tries again at the next open.
Result<void> bring_up_to_date(Connection& conn) {
  const WriterTurn turn = WriterTurn::take();
  QS_TRY(version, user_version(conn));
  if (version >= kSchemaVersion) return {};
  bool in_wal = false;
  const auto& script = schema_script();
  for (std::size_t i = 0; i < script.size(); ++i) {
    auto done = conn.execute(script[i].sql);
    if (!done && !script[i].outcome_ignored) return done.take_error();
    // Right after the encoding, which only a new file's first statement may set.
    if (i == 0) {
      auto mode = query_row(conn, "PRAGMA journal_mode = WAL", {},
                            [](Statement& row) { return row.get_text(0); });
      in_wal = mode && *mode == "wal";
    }
  }
  if (!in_wal) return {};
  return conn.execute("PRAGMA user_version = " + std::to_string(kSchemaVersion));
}

}  // namespace

std::string newer_layout_text(int64_t layout) {
  return "资料库的格式（第 " + std::to_string(layout) + " 版）比本程序所知的（第 " +
         std::to_string(kSchemaVersion) + " 版）新，请用较新版本的程序打开；资料库未作任何改动";
}

Result<int64_t> refuse_newer_layout(Connection& conn) {
  QS_TRY(version, user_version(conn));
  if (version <= kSchemaVersion) return version;
  // Not even the log of a newer program is copied into the file when this connection closes.
  sqlite3_db_config(conn.handle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  conn.close_on_return();
  return err(newer_layout_text(version));
}

Result<void> restore_built_in_rows(Connection& conn) {
  // A library that cannot be written is read as it is.
  if (conn.read_only()) return {};
  static const std::string count_missing =
      "SELECT (SELECT COUNT(*) FROM " + std::string(kMissingCategories) +
      ") + (SELECT COUNT(*) FROM " + std::string(kMissingAiConfigs) + ")";
  QS_TRY(missing,
         query_row(conn, count_missing, {}, [](Statement& row) { return row.get_i64(0); }));
  if (missing == 0) return {};
  QS_TRY_VOID(conn.execute(built_in_categories_insert()));
  return conn.execute(built_in_ai_configs_insert());
}

namespace {

// Indexes added after the layout's version was last raised: made where missing, at every open
// (a read finds out, so a library that has them is not written), without a new version that an
// older program would refuse; an older program ignores them. The live notes newest first (the
// note list, the search) and one book's notes newest first (the sidebar's list) are read in an
// index's order instead of sorted at every call; notes made in the same second keep the order
// they were made in, as the sort gave them (an index's entries of one key are in id order).
struct LaterIndex {
  std::string_view name;
  std::string_view columns;
};
constexpr LaterIndex kLaterIndexes[] = {
    {"idx_notes_live_created", "notes(deleted_at, created_at DESC)"},
    {"idx_notes_book_created", "notes(book_id, created_at DESC)"},
};

Result<void> add_missing_indexes(Connection& conn) {
  if (conn.read_only()) return {};
  WriterTurn turn;
  for (const LaterIndex& index : kLaterIndexes) {
    QS_TRY(present,
           query_row(conn, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = ?",
                     {Value::of(std::string(index.name))},
                     [](Statement& row) { return row.get_i64(0); }));
    if (present != 0) continue;
    if (!turn.held()) turn = WriterTurn::take();
    QS_TRY_VOID(conn.execute("CREATE INDEX IF NOT EXISTS " + std::string(index.name) + " ON " +
                             std::string(index.columns)));
  }
  return {};
}

// Temporary tables and sorts (a search sorted by title, a list of thousands of notes) are
// kept in memory: on disk they were tens of megabytes written for every call.
Result<void> keep_temporaries_in_memory(Connection& conn) {
  QS_TRY_VOID(conn.execute("PRAGMA temp_store = MEMORY"));
  QS_TRY(store,
         query_row(conn, "PRAGMA temp_store", {}, [](Statement& row) { return row.get_i64(0); }));
  if (store != kTempStoreMemory) {
    return err("PRAGMA temp_store = MEMORY left it at " + std::to_string(store));
  }
  return {};
}

}  // namespace

Result<Connection> init_db(const std::filesystem::path& path) {
  // A newer program's library is refused before SQLite opens it, when its header says so; a
  // newer layout still in the log is refused once read, without copying the log back.
  if (const std::optional<int64_t> layout = layout_in_header(path);
      layout && *layout > kSchemaVersion) {
    return err(newer_layout_text(*layout));
  }
  QS_TRY(conn, readable_only_as_it_stands(path) ? Connection::open_as_it_stands(path)
                                                : Connection::open(path));
  make_private(path);
  QS_TRY_VOID(keep_temporaries_in_memory(conn));
  QS_TRY(version, refuse_newer_layout(conn));
  // A library that cannot be written is read in the layout it has.
  if (version < kSchemaVersion && !conn.read_only()) QS_TRY_VOID(bring_up_to_date(conn));
  QS_TRY_VOID(add_missing_indexes(conn));
  QS_TRY_VOID(restore_built_in_rows(conn));
  return conn;
}

}  // namespace quillspire_lib::db
