// Fixtures of the import tests: a headless application with the setup step run, with helpers
// to import and to look at the library (book files are written with the parser fixtures).
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/invocation.h"
#include "db/connection.h"
#include "parser/parser_fixtures.h"
#include "support/test_support.h"

namespace quillspire_test {

// A test application after the setup step, with helpers to import and look at the library.
class ImportFixture {
 public:
  ImportFixture();
  ~ImportFixture();

  quillspire_lib::App app() { return test_.shared(); }
  quillspire_lib::AppHandle& handle() { return test_.app(); }
  const fs::path& books() const { return books_.path(); }
  std::vector<RecordedEvent> events() { return test_.events(); }

  quillspire_lib::Answer import(const std::string& path);
  // Imports the book, waits for its task, expects it completed, and answers get_books.
  quillspire_lib::Answer import_completed_then_get_books(const fs::path& path);
  // Answers the next file dialogs with this path.
  void pick(const fs::path& path) { test_.set_picked_file(path); }
  // Waits until every book task and queue loop has ended.
  void wait() { test_.app().wait_until_idle(); }

  quillspire_lib::db::Connection library();
  std::optional<std::string> parse_status(int32_t book_id);
  int64_t count(const std::string& sql);
  // A row as an earlier import of `path` left it.
  void add_book_row(int32_t book_id, const fs::path& path, const std::string& parse_status);

 private:
  TestApp test_;
  TempDir books_;
};

// An application whose tasks wait until the test runs them, in the order they were spawned
// (a delayed task is not delayed), so that a test can act between acceptance and a book task.
class ManualApp final : public quillspire_lib::AppHandle {
 public:
  explicit ManualApp(fs::path data_dir) : data_dir_(std::move(data_dir)) {}

  quillspire_lib::Result<fs::path> app_data_dir() override { return data_dir_; }
  quillspire_lib::Result<void> emit(const std::string& event,
                                    const quillspire_lib::OJson& payload) override;
  quillspire_lib::Result<std::optional<fs::path>> pick_file(
      const quillspire_lib::FileDialogFilter&) override {
    return std::optional<fs::path>();
  }
  void spawn(std::function<void()> task) override;
  void spawn_after(std::chrono::milliseconds, std::function<void()> task) override;

  // Runs the tasks spawned so far and those they spawn until none is left; the number run.
  int run_all();
  // Runs the oldest task only; false when there is none.
  bool run_one();
  std::vector<RecordedEvent> events();

 private:
  fs::path data_dir_;
  std::mutex mutex_;
  std::deque<std::function<void()>> tasks_;
  std::vector<RecordedEvent> events_;
};

}  // namespace quillspire_test
