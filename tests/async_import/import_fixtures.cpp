// Import test fixtures.
#include "async_import/import_fixtures.h"

#include <gtest/gtest.h>

#include <fstream>

#include "db/paths.h"
#include "lib/setup.h"

namespace quillspire_test {

using namespace quillspire_lib;

// Runs the setup step on the test application; a failed setup only records a test failure, and the
// fixture is still built so the test can go on.
ImportFixture::ImportFixture() {
  auto setup = setup_app(test_.app());
  EXPECT_TRUE(setup.ok());
}

// Waits for book tasks and queue loops in the destructor body, which runs before `test_` and
// `books_` are destroyed, so no background task is still using them once they are gone.
ImportFixture::~ImportFixture() {
  wait();
}

Answer ImportFixture::import(const std::string& path) {
  return call_command(app(), "import_book", Json{{"filePath", path}});
}

Answer ImportFixture::import_completed_then_get_books(const fs::path& path) {
  auto id = import(path.string());
  EXPECT_TRUE(id.ok()) << id.error();
  // The import answers before its book task ends, so the status is read only after waiting; before
  // that it could still be an intermediate value.
  wait();
  // The answer's value is the new book id, and it is read only when the import succeeded.
  if (id.ok()) {
    EXPECT_EQ(parse_status(id.value()), "completed");
  }
  return call_command(app(), "get_books", Json::object());
}

db::Connection ImportFixture::library() {
  auto conn = open_library(test_.app());
  EXPECT_TRUE(conn.ok()) << conn.error();
  // On failure a default-built Connection is returned so callers still get a value; the failure is
  // already recorded by the EXPECT above.
  return conn.ok() ? std::move(conn).value() : db::Connection();
}

std::optional<std::string> ImportFixture::parse_status(int32_t book_id) {
  auto conn = library();
  auto status =
      db::query_row(conn, "SELECT parse_status FROM books WHERE id = ?1", {db::Value::of(book_id)},
                    [](db::Statement& row) { return row.get_opt_text(0); });
  // A failed query and a NULL parse_status both come back as nullopt, so a caller cannot tell them
  // apart.
  return status.ok() ? *status : std::nullopt;
}

int64_t ImportFixture::count(const std::string& sql) {
  auto conn = library();
  auto n = db::query_row(conn, sql, {}, [](db::Statement& row) { return row.get_i64(0); });
  EXPECT_TRUE(n.ok()) << n.error();
  // -1 marks a failed query, since a COUNT result is never negative.
  return n.ok() ? *n : -1;
}

void ImportFixture::add_book_row(int32_t book_id, const fs::path& path,
                                 const std::string& parse_status) {
  auto conn = library();
  auto added = db::execute_with(conn,
                                "INSERT INTO books (id, title, author, file_path, parse_status) "
                                "VALUES (?1, ?2, '未知作者', ?3, ?4)",
                                {db::Value::of(book_id), db::Value::of(path.stem().string()),
                                 db::Value::of(path.string()), db::Value::of(parse_status)});
  // ASSERT inside a void helper returns from this helper only; the calling test keeps running
  // unless it checks for the failure.
  ASSERT_TRUE(added.ok()) << added.error();
}

Result<void> ManualApp::emit(const std::string& event, const OJson& payload) {
  std::lock_guard lock(mutex_);
  events_.push_back({event, payload});
  return {};
}

void ManualApp::spawn(std::function<void()> task) {
  std::lock_guard lock(mutex_);
  tasks_.push_back(std::move(task));
}

// The delay is ignored, so a delayed task joins the same FIFO as `spawn` and runs in its turn.
void ManualApp::spawn_after(std::chrono::milliseconds, std::function<void()> task) {
  spawn(std::move(task));
}

bool ManualApp::run_one() {
  std::function<void()> task;
  {
    std::lock_guard lock(mutex_);
    if (tasks_.empty()) return false;
    task = std::move(tasks_.front());
    tasks_.pop_front();
  }
  // The task runs outside the lock, so it can call `spawn` or `emit`, which take `mutex_`, without
  // deadlocking.
  task();
  return true;
}

int ManualApp::run_all() {
  int run = 0;
  while (run_one()) ++run;
  // This counts tasks spawned during the loop as well, because `run_one` is called again until the
  // deque is empty.
  return run;
}

std::vector<RecordedEvent> ManualApp::events() {
  // A copy is taken under the lock, so the caller may read it while tasks keep emitting.
  std::lock_guard lock(mutex_);
  return events_;
}

}  // namespace quillspire_test
