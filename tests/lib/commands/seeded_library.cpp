// Seeded library for the command tests.
#include "lib/commands/seeded_library.h"

#include <gtest/gtest.h>

#include <map>

#include "db/schema.h"

namespace quillspire_test {

using quillspire_lib::Json;

SeededLibrary::SeededLibrary() {
  fs::create_directories(data_dir());
  auto opened = quillspire_lib::db::init_db(data_dir() / "library.db");
  if (!opened) {
    ADD_FAILURE() << opened.error();
    return;
  }
  conn_ = std::move(opened).value();
}

void SeededLibrary::exec(const std::string& sql) {
  auto done = conn_.execute(sql);
  ASSERT_TRUE(done) << sql << ": " << done.error();
}

std::string SeededLibrary::scalar(const std::string& sql) {
  auto stmt = conn_.prepare(sql);
  if (!stmt) return "error: " + stmt.error();
  auto row = stmt->step();
  if (!row) return "error: " + row.error();
  if (!*row || stmt->column_type(0) == SQLITE_NULL) return "NULL";
  return reinterpret_cast<const char*>(sqlite3_column_text(stmt->handle(), 0));
}

Json SeededLibrary::call(const std::string& name, const Json& args) {
  auto run = run_harness(xdg_.path(), {name, args.dump()});
  last_stderr_ = run.stderr_text;
  EXPECT_EQ(run.exit_code, 0) << run.stderr_text;
  if (run.lines.empty()) return Json();
  return run.lines.back();
}

std::vector<Json> SeededLibrary::batch(const std::vector<std::pair<std::string, Json>>& calls) {
  std::string input;
  for (std::size_t i = 0; i < calls.size(); ++i) {
    input += Json{{"id", i}, {"cmd", calls[i].first}, {"args", calls[i].second}}.dump() + "\n";
  }
  auto run = run_harness(xdg_.path(), {"--batch"}, input);
  last_stderr_ = run.stderr_text;
  EXPECT_EQ(run.exit_code, 0) << run.stderr_text;
  std::vector<Json> answers(calls.size());
  for (auto& line : run.lines) {
    if (!line.contains("id")) continue;
    const auto id = line["id"].get<std::size_t>();
    line.erase("id");
    if (id < answers.size()) answers[id] = std::move(line);
  }
  return answers;
}

}  // namespace quillspire_test
