// The library test fixture.
#include "lib/commands/library_fixture.h"

#include "db/schema.h"

namespace quillspire_test {

using namespace quillspire_lib;

// Runs the command on the app's shared state and records a failure without ending the test; on
// error it answers an empty OJson so the caller can go on.
OJson LibraryTest::ok(const std::string& name, const Json& args) {
  Answer answer = call_command(app_.shared(), name, args);
  EXPECT_TRUE(answer) << name << " " << args.dump() << ": " << (answer ? "" : answer.error());
  return answer ? answer.value() : OJson();
}

// The counterpart of ok: it expects a failure and answers its text, or "" when the command
// succeeded.
std::string LibraryTest::error(const std::string& name, const Json& args) {
  Answer answer = call_command(app_.shared(), name, args);
  EXPECT_FALSE(answer) << name << " " << args.dump() << " answered "
                       << (answer ? to_text(answer.value()) : "");
  return answer ? "" : answer.error();
}

// Each call opens a new connection to library.db through init_db, creating the data directory
// first, so every helper below works on its own connection.
db::Connection LibraryTest::db() {
  fs::create_directories(app_.data_dir());
  auto connection = db::init_db(app_.data_dir() / "library.db");
  EXPECT_TRUE(connection) << connection.error();
  return std::move(connection).value();
}

void LibraryTest::exec(const std::string& sql) {
  auto connection = db();
  auto done = connection.execute(sql);
  // The ASSERT returns from exec only, not from the calling test.
  ASSERT_TRUE(done) << sql << ": " << done.error();
}

int64_t LibraryTest::count(const std::string& sql) {
  auto connection = db();
  auto value =
      db::query_row(connection, sql, {}, [](const db::Statement& row) { return row.get_i64(0); });
  EXPECT_TRUE(value) << sql << ": " << value.error();
  // -1 stands for a failed query.
  return value ? *value : -1;
}

std::optional<std::string> LibraryTest::text(const std::string& sql) {
  auto connection = db();
  auto value = db::query_row(connection, sql, {},
                             [](const db::Statement& row) { return row.get_opt_text(0); });
  EXPECT_TRUE(value) << sql << ": " << value.error();
  return value ? *value : std::nullopt;
}

int32_t LibraryTest::add_note(const std::string& title, const Json& fields) {
  Json request = fields;
  // The title is set into the given fields, and the fields are sent as the request.
  request["title"] = title;
  const OJson note = ok("create_note", {{"request", request}});
  return note.is_object() ? note["id"].get<int32_t>() : -1;
}

int32_t LibraryTest::add_tag(const std::string& name) {
  auto connection = db();
  auto added =
      db::execute_with(connection, "INSERT INTO tags (name) VALUES (?1)", {db::Value::of(name)});
  EXPECT_TRUE(added) << added.error();
  return static_cast<int32_t>(connection.last_insert_rowid());
}

}  // namespace quillspire_test
