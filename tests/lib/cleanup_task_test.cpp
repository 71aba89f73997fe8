// The daily trash purge: what a pass removes and keeps, what it writes, and the schedule
// (nothing at start, then one pass per period), run with a short period and a stop signal.
#include "lib/cleanup_task.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "db/paths.h"
#include "db/schema.h"
#include "support/test_support.h"

namespace {

using namespace std::chrono_literals;
using quillspire_lib::HeadlessApp;
using quillspire_lib::HeadlessOptions;
using quillspire_lib::open_library;
using quillspire_lib::run_cleanup_loop;
using quillspire_lib::run_cleanup_pass;
namespace fs = std::filesystem;
namespace db = quillspire_lib::db;

// The exact bytes a completed pass writes; the tests compare against them.
constexpr const char* kLine = "自动清理回收站完成\n";

// A temporary file standing for standard output.
class Capture {
 public:
  // The temporary file is opened for update and removed by fclose in the destructor.
  Capture() : file_(std::tmpfile()) {}
  ~Capture() { std::fclose(file_); }
  std::FILE* file() { return file_; }
  // Flushes pending writes and rewinds first, so each call returns everything written so far from
  // the start.
  std::string text() {
    std::fflush(file_);
    std::rewind(file_);
    std::string text;
    char buffer[256];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, file_)) text.append(buffer, n);
    return text;
  }

 private:
  std::FILE* file_;
};

// deleted_at is joined into the SQL as an expression so SQLite evaluates datetime('now', ...);
// only the title is bound.
void add_note(db::Connection& conn, const std::string& title, const std::string& deleted_at) {
  auto done = db::execute_with(
      conn, "INSERT INTO notes (title, deleted_at) VALUES (?1, " + deleted_at + ")",
      {db::Value::of(title)});
  ASSERT_TRUE(done.ok()) << done.error();
}

std::vector<std::string> note_titles(db::Connection& conn) {
  auto titles = db::query_list(conn, "SELECT title FROM notes ORDER BY id", {},
                               [](db::Statement& row) { return row.get_text(0); });
  EXPECT_TRUE(titles.ok());
  return titles.ok() ? *titles : std::vector<std::string>{};
}

void add_trash(quillspire_test::TestApp& test) {
  auto conn = open_library(test.app());
  ASSERT_TRUE(conn.ok()) << conn.error();
  // 31 and 29 days lie on either side of the 30-day cutoff, and "live" has a NULL deleted_at, so
  // it is not trash at all.
  add_note(*conn, "old", "datetime('now', '-31 days')");
  add_note(*conn, "young", "datetime('now', '-29 days')");
  add_note(*conn, "live", "NULL");
}

TEST(CleanupTask, EachPassRemovesOnlyTrashOlderThanThirtyDays) {
  quillspire_test::TestApp test;
  add_trash(test);
  Capture out;
  {
    // At the closing brace the jthread destructor requests stop and joins, so the loop must return
    // once stop is requested.
    std::jthread purge(
        [&](std::stop_token stop) { run_cleanup_loop(test.shared(), 20ms, stop, out.file()); });
    // With a 20ms period, this polls up to 500 × 10ms (about 5s) for the first completion line.
    for (int i = 0; i < 500 && out.text().find(kLine) == std::string::npos; ++i) {
      std::this_thread::sleep_for(10ms);
    }
  }
  // Only the start of the output is checked, since more passes may have run before the stop.
  EXPECT_EQ(out.text().substr(0, std::string(kLine).size()), kLine);
  auto conn = open_library(test.app());
  ASSERT_TRUE(conn.ok());
  // Only "old" is gone; the order of the remaining titles comes from ORDER BY id.
  EXPECT_EQ(note_titles(*conn), (std::vector<std::string>{"young", "live"}));
}

TEST(CleanupTask, NothingIsPurgedBeforeTheFirstPeriodHasPassed) {
  quillspire_test::TestApp test;
  add_trash(test);
  Capture out;
  {
    // With a one-hour period, no pass may run within the 100ms wait, which shows the first pass
    // waits a full period.
    std::jthread purge(
        [&](std::stop_token stop) { run_cleanup_loop(test.shared(), 1h, stop, out.file()); });
    std::this_thread::sleep_for(100ms);
  }  // the stop ends the wait at once
  EXPECT_EQ(out.text(), "");
  auto conn = open_library(test.app());
  ASSERT_TRUE(conn.ok());
  EXPECT_EQ(note_titles(*conn).size(), 3u);
}

TEST(CleanupTask, WhatAPassWritesWhenSomethingFails) {
  struct Case {
    const char* name;
    void (*arrange)(const fs::path& data_dir);
    bool goes_on;
    bool writes_line;
  };
  // A directory at the database path makes the open fail, yet the loop goes on. A file in place of
  // "parent" makes the data directory impossible to create, and the pass returns false. A trigger
  // that aborts every delete makes the purge fail, yet the line is still written and the loop goes
  // on.
  const Case cases[] = {
      {"database cannot be opened",
       [](const fs::path& dir) { fs::create_directories(dir / "library.db"); }, true, false},
      {"data directory cannot be made",
       [](const fs::path& dir) {
         // A file stands where a parent of the directory should be.
         std::ofstream(dir.parent_path()) << "not a directory";
       },
       false, false},
      {"purge statement fails",
       [](const fs::path& dir) {
         fs::create_directories(dir);
         auto conn = db::init_db(dir / "library.db");
         ASSERT_TRUE(conn.ok());
         ASSERT_TRUE(conn->execute("CREATE TRIGGER keep BEFORE DELETE ON notes BEGIN "
                                   "SELECT RAISE(ABORT, 'kept'); END;"
                                   "INSERT INTO notes (title, deleted_at) VALUES "
                                   "('old', datetime('now', '-31 days'));")
                         .ok());
       },
       true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    quillspire_test::TempDir dir;
    // Two directory levels, so "parent" can be replaced by a plain file in the second case.
    const fs::path data_dir = dir.path() / "parent" / "com.quillspire.app";
    c.arrange(data_dir);
    HeadlessOptions options;
    options.data_dir = data_dir;
    options.worker_threads = 1;
    HeadlessApp app(options);
    Capture out;
    // The return value says whether the loop should go on after this pass.
    EXPECT_EQ(run_cleanup_pass(app, out.file()), c.goes_on);
    EXPECT_EQ(out.text(), c.writes_line ? kLine : "");
  }
}

}  // namespace
