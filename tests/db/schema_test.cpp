// The schema script on a real database file: a new library, a second open, an older layout.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>

#include "db/connection_pool.h"
#include "db/paths.h"
#include "db/schema.h"
#include "support/test_support.h"

namespace quillspire_lib::db {
namespace {

using quillspire_test::TempDir;
using quillspire_test::TestApp;

// The LIKE pattern drops SQLite's own objects, such as sqlite_sequence and the automatic indexes
// behind UNIQUE constraints, so only objects the schema script made are listed.
std::vector<std::string> names_of(Connection& conn, const char* type) {
  auto names = query_list(conn,
                          "SELECT name FROM sqlite_master WHERE type = ?1 AND name NOT LIKE "
                          "'sqlite_%' ORDER BY name",
                          {Value::of(type)}, [](Statement& s) { return s.get_text(0); });
  EXPECT_TRUE(names) << names.error();
  return names ? *names : std::vector<std::string>{};
}

// On error it records a failure and returns -1, so the caller's comparison still runs.
int64_t count(Connection& conn, const std::string& sql) {
  auto n = query_row(conn, sql, {}, [](Statement& s) { return s.get_i64(0); });
  EXPECT_TRUE(n) << n.error();
  return n ? *n : -1;
}

TEST(Schema, NewLibraryHasTablesViewIndexesAndBuiltInRows) {
  TestApp t;
  auto conn = open_library(t.app());
  ASSERT_TRUE(conn) << conn.error();
  // The first open creates the library file inside the app's data directory.
  EXPECT_TRUE(std::filesystem::exists(t.data_dir() / "library.db"));
  EXPECT_EQ(
      names_of(*conn, "table"),
      (std::vector<std::string>{"ai_config", "asset_mappings", "blocks", "books", "categories",
                                "chapters", "debug_segment_scores", "note_statistics", "note_tags",
                                "notes", "reading_progress", "reading_units", "tags"}));
  EXPECT_EQ(names_of(*conn, "view"), (std::vector<std::string>{"note_analytics"}));
  // The 19 counts named indexes only, since names_of leaves out the automatic ones.
  EXPECT_EQ(names_of(*conn, "index").size(), 19u);

  // Each category is joined into one string of id, name and colour, so a single comparison checks
  // all four rows and their order.
  auto categories = query_list(*conn, "SELECT id, name, color FROM categories ORDER BY id", {},
                               [](Statement& s) -> Result<std::string> {
                                 QS_TRY(id, s.get_i32(0));
                                 QS_TRY(name, s.get_text(1));
                                 QS_TRY(color, s.get_text(2));
                                 return std::to_string(id) + name + color;
                               });
  ASSERT_TRUE(categories);
  EXPECT_EQ(*categories, (std::vector<std::string>{"1概念#3B82F6", "2观点#10B981", "3疑问#F59E0B",
                                                   "4行动#EF4444"}));
  // All four ai_config rows start inactive, with no key or base URL and the same temperature and
  // token limit.
  EXPECT_EQ(count(*conn,
                  "SELECT COUNT(*) FROM ai_config WHERE is_active = 0 AND api_key IS NULL AND "
                  "base_url IS NULL AND temperature = 0.7 AND max_tokens = 2000"),
            4);
  // Exactly one of those rows names this platform and model.
  EXPECT_EQ(count(*conn,
                  "SELECT COUNT(*) FROM ai_config WHERE platform = 'anthropic' AND model "
                  "= 'claude-3-sonnet-20240229'"),
            1);
}

TEST(Schema, SecondOpenChangesNothing) {
  TempDir dir;
  const auto path = dir.path() / "library.db";
  // The first call makes the library; the second, on the same file, must find the built-in rows
  // already there and add none, so each table still counts four.
  ASSERT_TRUE(init_db(path));
  auto conn = init_db(path);
  ASSERT_TRUE(conn) << conn.error();
  EXPECT_EQ(count(*conn, "SELECT COUNT(*) FROM categories"), 4);
  EXPECT_EQ(count(*conn, "SELECT COUNT(*) FROM ai_config"), 4);
  // The foreign keys the cascades rely on are enforced on every connection.
  EXPECT_EQ(count(*conn, "PRAGMA foreign_keys"), 1);
}

// Sorts and temporary tables never reach a file: on a new connection and on a pooled one handed
// out again.
TEST(Schema, EveryLibraryConnectionKeepsTemporariesInMemory) {
  TempDir dir;
  const auto path = dir.path() / "library.db";
  // Both opens go through init_db on one file: the first creates it, and the second opens it
  // already made.
  for (int open = 0; open < 2; ++open) {
    auto conn = init_db(path);
    ASSERT_TRUE(conn) << conn.error();
    EXPECT_EQ(count(*conn, "PRAGMA temp_store"), kTempStoreMemory);
  }
  TestApp t;
  // The second open_library is served by the connection the first returned to the pool, so the
  // setting must hold on reuse as well as when a connection is made.
  for (int reuse = 0; reuse < 2; ++reuse) {
    auto conn = open_library(t.app());
    ASSERT_TRUE(conn) << conn.error();
    EXPECT_EQ(count(*conn, "PRAGMA temp_store"), kTempStoreMemory);
  }
}

// A library of the current layout made before the note lists' indexes existed gets them at its
// next open, under the same layout version, its notes kept.
TEST(Schema, TheNoteListIndexesAreAddedToALibraryWithoutThem) {
  // Each index is dropped in a library of its own, so every pass sees the open restore that one
  // index alone.
  for (const char* index : {"idx_notes_live_created", "idx_notes_book_created"}) {
    TempDir dir;
    const auto path = dir.path() / "library.db";
    {
      auto conn = init_db(path);
      ASSERT_TRUE(conn) << conn.error();
      ASSERT_TRUE(conn->execute(std::string("DROP INDEX ") + index));
      // A note written after the drop must survive the reopen.
      ASSERT_TRUE(conn->execute("INSERT INTO notes (title) VALUES ('kept')"));
    }
    auto conn = init_db(path);
    ASSERT_TRUE(conn) << conn.error();
    EXPECT_EQ(count(*conn,
                    std::string("SELECT COUNT(*) FROM sqlite_master WHERE name = '") + index + "'"),
              1);
    // The index is added without raising the layout version.
    EXPECT_EQ(count(*conn, "PRAGMA user_version"), kSchemaVersion);
    EXPECT_EQ(count(*conn, "SELECT COUNT(*) FROM notes WHERE title = 'kept'"), 1);
  }
}

// A current library is opened with reads alone: no other connection sees a commit, and an
// open succeeds while another connection holds the write lock.
TEST(Schema, OpeningACurrentLibraryWritesNothing) {
  TempDir dir;
  const auto path = dir.path() / "library.db";
  ASSERT_TRUE(init_db(path));
  auto watcher = Connection::open(path);
  ASSERT_TRUE(watcher) << watcher.error();
  // The version and the journal mode confirm that the library is current and in WAL before
  // anything is measured.
  EXPECT_EQ(count(*watcher, "PRAGMA user_version"), kSchemaVersion);
  auto mode =
      query_row(*watcher, "PRAGMA journal_mode", {}, [](Statement& s) { return s.get_text(0); });
  ASSERT_TRUE(mode) << mode.error();
  EXPECT_EQ(*mode, "wal");
  // data_version changes for this connection whenever another connection commits, and
  // sqlite_sequence's total rises with any AUTOINCREMENT insert even if the row is later deleted,
  // so together they reveal writes that leave no visible row.
  const int64_t before = count(*watcher, "PRAGMA data_version");
  const int64_t sequences = count(*watcher, "SELECT SUM(seq) FROM sqlite_sequence");

  // BEGIN IMMEDIATE takes the write lock and holds it through the three opens below, so those
  // opens must not need to write.
  ASSERT_EQ(sqlite3_exec(watcher->handle(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr),
            SQLITE_OK);
  for (int i = 0; i < 3; ++i) {
    auto conn = init_db(path);
    ASSERT_TRUE(conn) << conn.error();
    EXPECT_EQ(count(*conn, "SELECT COUNT(*) FROM categories"), 4);
  }
  ASSERT_EQ(sqlite3_exec(watcher->handle(), "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);

  // With the lock released, one more open runs, so the unchanged values also rule out a write that
  // had only waited for the lock.
  ASSERT_TRUE(init_db(path));
  // The watcher's own empty transaction leaves its data_version as it was, so any change would
  // have come from the opens.
  EXPECT_EQ(count(*watcher, "PRAGMA data_version"), before);
  EXPECT_EQ(count(*watcher, "SELECT SUM(seq) FROM sqlite_sequence"), sequences);
}

// The library is built by hand in an earlier layout, with SQLite's default user_version of 0 and
// one book and one chapter whose new columns the open must fill.
TEST(Schema, OlderLayoutIsMigrated) {
  TempDir dir;
  const auto path = dir.path() / "library.db";
  {
    auto old = Connection::open(path);
    ASSERT_TRUE(old);
    ASSERT_TRUE(old->execute(
        "CREATE TABLE books (id INTEGER PRIMARY KEY, title TEXT NOT NULL, author TEXT, "
        "file_path TEXT NOT NULL UNIQUE, cover_image TEXT, added_at DATETIME DEFAULT "
        "CURRENT_TIMESTAMP);"
        "CREATE TABLE chapters (id INTEGER PRIMARY KEY AUTOINCREMENT, book_id INTEGER NOT NULL, "
        "title TEXT NOT NULL, chapter_index INTEGER NOT NULL, confidence_level TEXT DEFAULT "
        "'explicit', created_at DATETIME DEFAULT CURRENT_TIMESTAMP);"
        "CREATE TABLE notes (id INTEGER PRIMARY KEY AUTOINCREMENT, title TEXT NOT NULL, content "
        "TEXT, category_id INTEGER, book_id INTEGER, chapter_index INTEGER, highlighted_text "
        "TEXT, position_start INTEGER, position_end INTEGER, created_at DATETIME DEFAULT "
        "CURRENT_TIMESTAMP, updated_at DATETIME DEFAULT CURRENT_TIMESTAMP);"
        "INSERT INTO books (title, author, file_path) VALUES ('b', 'a', '/x.txt');"
        "INSERT INTO chapters (book_id, title, chapter_index) VALUES (1, 'c', 0);"));
  }
  auto conn = init_db(path);
  ASSERT_TRUE(conn) << conn.error();
  auto book =
      query_row(*conn,
                "SELECT parse_status, parse_quality, total_blocks, chapter_rule_version "
                "FROM books",
                {}, [](Statement& s) -> Result<std::string> {
                  QS_TRY(status, s.get_text(0));
                  QS_TRY(quality, s.get_text(1));
                  QS_TRY(blocks, s.get_i64(2));
                  QS_TRY(version, s.get_text(3));
                  return status + "|" + quality + "|" + std::to_string(blocks) + "|" + version;
                });
  ASSERT_TRUE(book) << book.error();
  // The existing book gets the defaults for its new columns: status pending, quality native, no
  // blocks and rule version v1.0.
  EXPECT_EQ(*book, "pending|native|0|v1.0");
  // The existing chapter gets render mode irp, heading level 1 and no raw HTML.
  EXPECT_EQ(count(*conn,
                  "SELECT COUNT(*) FROM chapters WHERE render_mode = 'irp' AND "
                  "heading_level = 1 AND raw_html IS NULL"),
            1);
  EXPECT_EQ(count(*conn,
                  "SELECT COUNT(*) FROM pragma_table_info('notes') WHERE name IN "
                  "('annotation_type', 'deleted_at')"),
            2);
}

// A library of the first versioned layout gains the chapter list's index on its first open,
// and keeps its rows.
TEST(Schema, AVersionOneLibraryIsUpgradedOnOpen) {
  TempDir dir;
  const auto path = dir.path() / "library.db";
  {
    auto v1 = init_db(path);
    ASSERT_TRUE(v1) << v1.error();
    // The current layout is taken back to version 1 by dropping the index that version lacks and
    // setting user_version; a book and a chapter are written so their survival can be checked.
    ASSERT_TRUE(
        v1->execute("DROP INDEX idx_chapters_list; PRAGMA user_version = 1;"
                    "INSERT INTO books (id, title, file_path) VALUES (1, 'b', '/b');"
                    "INSERT INTO chapters (book_id, title, chapter_index) VALUES (1, 'c', 0);"));
  }
  auto conn = init_db(path);
  ASSERT_TRUE(conn) << conn.error();
  // The expected version is the literal 2, the version this upgrade reaches.
  EXPECT_EQ(count(*conn, "PRAGMA user_version"), 2);
  EXPECT_EQ(count(*conn, "SELECT COUNT(*) FROM sqlite_master WHERE name = 'idx_chapters_list'"), 1);
  EXPECT_EQ(count(*conn, "SELECT COUNT(*) FROM chapters WHERE title = 'c'"), 1);
}

// Reads the file as raw bytes for the byte-for-byte comparison of files_of.
std::string contents_of(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every file of a directory with its bytes; the log's index is left out, since a reader
// marks in it what it reads.
std::map<std::string, std::string> files_of(const std::filesystem::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (!name.ends_with("-shm")) files[name] = contents_of(entry.path());
  }
  return files;
}

// A newer program's library is refused and left byte for byte as it was, whether its header
// says so or the newer layout is still in its log (the newer program ended without copying it).
TEST(Schema, ALibraryOfANewerLayoutIsRefusedAndLeftAsItIs) {
  // With in_log false the newer version reaches the library file; with true it stays in the log.
  for (const bool in_log : {false, true}) {
    TempDir dir;
    const auto path = dir.path() / "library.db";
    {
      auto newer = init_db(path);
      ASSERT_TRUE(newer) << newer.error();
      if (in_log) {
        // Turning off the checkpoint on close keeps the writes, the version change included, in
        // library.db-wal after the connection closes.
        ASSERT_EQ(sqlite3_db_config(newer->handle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr),
                  SQLITE_OK);
      }
      ASSERT_TRUE(newer->execute("INSERT INTO tags (name) VALUES ('kept'); PRAGMA user_version = " +
                                 std::to_string(kSchemaVersion + 1)));
    }
    const auto before = files_of(dir.path());
    // This confirms the setup: a log exists exactly in the case that asks for one.
    ASSERT_EQ(before.contains("library.db-wal"), in_log);
    // A second attempt shows that a refused open leaves nothing behind that changes the next one.
    for (int attempt = 0; attempt < 2; ++attempt) {
      auto refused = init_db(path);
      ASSERT_FALSE(refused) << in_log;
      EXPECT_EQ(refused.error(), newer_layout_text(kSchemaVersion + 1));
    }
    // The maps compare names and bytes, so a new file, a removed log or any changed byte fails the
    // test.
    EXPECT_TRUE(files_of(dir.path()) == before) << in_log;
  }
}

// The built-in categories take ids 1 to 4; renaming the first leaves no row with its built-in
// name, so the next open inserts that name again as id 5, while the renamed row keeps id 1.
TEST(Schema, DeletedBuiltInRowsComeBackUnderNewIds) {
  TempDir dir;
  const auto path = dir.path() / "library.db";
  {
    auto conn = init_db(path);
    ASSERT_TRUE(conn);
    ASSERT_TRUE(conn->execute("UPDATE categories SET name = 'Concept' WHERE id = 1"));
  }
  auto conn = init_db(path);
  ASSERT_TRUE(conn);
  EXPECT_EQ(count(*conn, "SELECT id FROM categories WHERE name = '概念'"), 5);
}

TEST(Schema, UnopenablePathsAreErrors) {
  TempDir dir;
  EXPECT_FALSE(init_db(dir.path()));  // a directory is no database file
  // The string is built with an explicit length of 3, so the NUL byte stays inside the path.
  EXPECT_FALSE(init_db(std::filesystem::path(std::string("a\0b", 3))));
  // A text file is not a SQLite database, and the open answers with SQLite's message for that.
  std::ofstream(dir.path() / "junk.db") << "this is not a database, just some text here....";
  auto junk = init_db(dir.path() / "junk.db");
  ASSERT_FALSE(junk);
  EXPECT_EQ(junk.error(), "file is not a database");
}

// The mask drops the setuid, setgid and sticky bits, so a mode compares as plain 0700 or 0600.
std::filesystem::perms mode_of(const std::filesystem::path& path) {
  return std::filesystem::status(path).permissions() & std::filesystem::perms::all;
}

// The library, its log and the log's index are the user's alone, and so is the data directory,
// also when an earlier version made them readable by others.
TEST(Paths, LibraryFilesAndDataDirectoryArePrivate) {
  namespace fs = std::filesystem;
  // When made_before is true, a data directory and a library readable by others exist before the
  // first open_library.
  for (const bool made_before : {false, true}) {
    TestApp t;
    if (made_before) {
      fs::create_directories(t.data_dir());
      fs::permissions(t.data_dir(), fs::perms(0755), fs::perm_options::replace);
      {
        auto old = Connection::open(t.data_dir() / "library.db");
        ASSERT_TRUE(old && old->execute("CREATE TABLE t (x)"));
      }
      fs::permissions(t.data_dir() / "library.db", fs::perms(0644), fs::perm_options::replace);
    }
    auto conn = open_library(t.app());
    ASSERT_TRUE(conn) << conn.error();
    // The log and its index exist while a connection is open.
    EXPECT_EQ(count(*conn, "SELECT COUNT(*) FROM categories"), 4);
    EXPECT_EQ(mode_of(t.data_dir()), fs::perms(0700)) << made_before;
    for (const char* name : {"library.db", "library.db-wal", "library.db-shm"}) {
      ASSERT_TRUE(fs::exists(t.data_dir() / name)) << name;
      EXPECT_EQ(mode_of(t.data_dir() / name), fs::perms(0600)) << name << " " << made_before;
    }
  }
}

// Group and other bits are cleared, but the owner's own are never added: a library or data
// directory the owner made read-only stays read-only. A log or index made while the library
// was read-only gets the owner's bits of the library back once it is writable again.
TEST(Paths, TheOwnersOwnPermissionsAreNeverAdded) {
  namespace fs = std::filesystem;
  // Each case gives the modes set before the open and the modes expected after it.
  const struct {
    fs::perms dir, library, log, dir_after, library_after, log_after;
  } cases[] = {
      {fs::perms(0750), fs::perms(0640), fs::perms(0640), fs::perms(0700), fs::perms(0600),
       fs::perms(0600)},
      {fs::perms(0500), fs::perms(0444), fs::perms(0444), fs::perms(0500), fs::perms(0400),
       fs::perms(0400)},
      {fs::perms(0700), fs::perms(0600), fs::perms(0400), fs::perms(0700), fs::perms(0600),
       fs::perms(0600)},
  };
  // In the first case only the group bits are cleared; in the second, the read-only directory and
  // files stay without write bits; in the third, the log and index, read-only while the library is
  // writable, take the library's owner bits and become 0600.
  for (const auto& c : cases) {
    TestApp t;
    fs::create_directories(t.data_dir());
    {
      auto made = init_db(t.data_dir() / "library.db");
      ASSERT_TRUE(made) << made.error();
      // With no checkpoint on close, the -wal and -shm files remain after the connection closes,
      // so their modes can be set below.
      ASSERT_EQ(sqlite3_db_config(made->handle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr),
                SQLITE_OK);
      ASSERT_TRUE(made->execute("INSERT INTO tags (name) VALUES ('t')"));
    }
    fs::permissions(t.data_dir() / "library.db", c.library, fs::perm_options::replace);
    for (const char* name : {"library.db-wal", "library.db-shm"}) {
      fs::permissions(t.data_dir() / name, c.log, fs::perm_options::replace);
    }
    fs::permissions(t.data_dir(), c.dir, fs::perm_options::replace);
    {
      auto conn = open_library(t.app());
      ASSERT_TRUE(conn) << conn.error();
      // The tag written earlier must be readable even in the read-only case.
      EXPECT_EQ(count(*conn, "SELECT COUNT(*) FROM tags"), 1);
      EXPECT_EQ(mode_of(t.data_dir()), c.dir_after);
      EXPECT_EQ(mode_of(t.data_dir() / "library.db"), c.library_after);
      for (const char* name : {"library.db-wal", "library.db-shm"}) {
        EXPECT_EQ(mode_of(t.data_dir() / name), c.log_after) << name;
      }
    }
    // Pooled connections to this library are closed before the directory is made writable again
    // and removed.
    ConnectionPool::close_idle();
    // With 0700, the directory's files can be deleted when the case ends.
    fs::permissions(t.data_dir(), fs::perms(0700), fs::perm_options::replace);
  }
}

TEST(Paths, DataDirectoryFailureIsAnErrorText) {
  TempDir dir;
  std::ofstream(dir.path() / "file") << "x";
  quillspire_lib::HeadlessOptions options;
  // The data directory would have to be created under a regular file, which cannot hold a
  // directory, so creating it fails.
  options.data_dir = dir.path() / "file" / "com.quillspire.app";
  auto app = std::make_shared<quillspire_lib::HeadlessApp>(std::move(options));
  auto conn = open_library(*app);
  ASSERT_FALSE(conn);
  // rfind from position 0 checks only that the error starts with this text.
  EXPECT_EQ(conn.error().rfind("failed to create app data dir: ", 0), 0u) << conn.error();
}

}  // namespace
}  // namespace quillspire_lib::db
