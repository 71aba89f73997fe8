// Fixtures of the import tests: a headless application with the setup step run, with helpers
// to import and to look at the library (book files are written with the parser fixtures).
#pragma once

#include <cstdint>
#include <filesystem>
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

}  // namespace quillspire_test
