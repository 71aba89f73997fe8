// Seeded library for the command tests.
#include "lib/commands/seeded_library.h"

#include <gtest/gtest.h>

#include "db/schema.h"

namespace quillspire_test {

using quillspire_lib::Json;

// Opens the library database in the test application's data directory, and runs SQL and commands
// against it. Commands go through call_command on the headless application and come back wrapped
// as ok or error Json. Standard error is captured once for each batch.
SeededLibrary::SeededLibrary() {
  fs::create_directories(data_dir());
  auto opened = quillspire_lib::db::init_db(data_dir() / "library.db");
  // On failure the test is marked failed, but construction finishes and conn_ keeps its default
  // state.
  if (!opened) {
    ADD_FAILURE() << opened.error();
    return;
  }
  conn_ = std::move(opened).value();
}

void SeededLibrary::exec(const std::string& sql) {
  auto done = conn_.execute(sql);
  // ASSERT_TRUE here ends only exec, not the calling test. The failure message carries the SQL.
  ASSERT_TRUE(done) << sql << ": " << done.error();
}

std::string SeededLibrary::scalar(const std::string& sql) {
  auto stmt = conn_.prepare(sql);
  if (!stmt) return "error: " + stmt.error();
  auto row = stmt->step();
  if (!row) return "error: " + row.error();
  // No row and a NULL first column both give "NULL". Prepare and step errors come back as text
  // rather than failing the test.
  if (!*row || stmt->column_type(0) == SQLITE_NULL) return "NULL";
  return reinterpret_cast<const char*>(sqlite3_column_text(stmt->handle(), 0));
}

Json SeededLibrary::call_capturing_diagnostics(const std::string& name, const Json& args) {
  const quillspire_lib::Answer answer = call_command(app_.shared(), name, args);
  if (!answer) return Json{{"error", answer.error()}};
  // The value is written with to_text and parsed back, so the Json holds what the harness would
  // print, in the same field order.
  return Json{{"ok", Json::parse(quillspire_lib::to_text(answer.value()))}};
}

Json SeededLibrary::call(const std::string& name, const Json& args) {
  return batch({{name, args}}).front();
}

std::vector<Json> SeededLibrary::batch(const std::vector<std::pair<std::string, Json>>& calls) {
  std::vector<Json> answers;
  ::testing::internal::CaptureStderr();
  for (const auto& [name, args] : calls) answers.push_back(call_capturing_diagnostics(name, args));
  last_stderr_ = ::testing::internal::GetCapturedStderr();
  return answers;
}

}  // namespace quillspire_test
