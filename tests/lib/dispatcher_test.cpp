// The dispatcher: exact name matching, the table of 40 commands, argument extraction with the
// shell's texts, synchronous commands handed to the invocation's runner, task commands
// answering from the runtime, and no exception escaping.
#include <gtest/gtest.h>

#include <future>
#include <set>
#include <stdexcept>

#include "lib/command_binding.h"
#include "lib/command_table.h"
#include "lib/dispatcher.h"
#include "support/test_support.h"

namespace quillspire_lib {
namespace {

using quillspire_test::call_command;
using quillspire_test::TestApp;

// Exactly the nine names in the set are task commands and every other entry is synchronous.
// Because both the set of distinct names and the table itself count 40, no name appears twice.
TEST(CommandTable, HoldsTheFortyCommandsWithTheirModes) {
  const std::set<std::string_view> tasks = {
      "upload_epub_file",   "import_book",  "summarize_note",
      "generate_questions", "expand_note",  "get_ai_suggestion",
      "call_ai_assistant",  "explain_text", "chat_with_ai"};
  std::set<std::string_view> names;
  for (const auto& entry : command_table()) {
    names.insert(entry.name);
    EXPECT_EQ(entry.mode == CommandMode::Task, tasks.count(entry.name) == 1) << entry.name;
  }
  EXPECT_EQ(names.size(), 40u);
  EXPECT_EQ(command_table().size(), 40u);
}

TEST(Dispatcher, MatchesWholeNamesExactly) {
  TestApp t;
  // None of these match a command: a change of case, a trailing space, a prefix of a real name
  // ("get_book" against "get_books"), the empty name and a plugin-style name. For each,
  // dispatch_command returns false.
  for (const char* name : {"Get_books", "get_books ", "get_book", "", "plugin:event|listen"}) {
    Invocation invocation{name, Payload(Json::object()), t.shared(), [](Answer) {}};
    EXPECT_FALSE(dispatch_command(std::move(invocation))) << name;
  }
  // The same "Command <name> not found" text is what the harness prints for an unknown name.
  EXPECT_EQ(command_not_found_text("Get_books"), "Command Get_books not found");
}

TEST(Dispatcher, AnswersArgumentErrorsWithoutRunningTheCommand) {
  TestApp t;
  struct Case {
    const char* command;
    const char* args;
    const char* expected;
  };
  // Each refused case names the first failing key in backticks, then gives the reason. There are
  // two kinds of reason. Missing keys read "missing required key". Bad values read "invalid type"
  // or "invalid value": a negative integer for a u64 is an invalid value, while 2.5 for an i32 is
  // an invalid type. A chat message given as a one-element array fails on its length. The last
  // case sends an array payload, and get_notes still runs.
  const Case cases[] = {
      {"get_note", "{}",
       "invalid args `id` for command `get_note`: command get_note missing required key id"},
      {"get_note", R"({"id":null})",
       "invalid args `id` for command `get_note`: invalid type: null, expected i32"},
      {"get_chapter_content", R"({"chapterId":1})",
       "invalid args `bookId` for command `get_chapter_content`: command get_chapter_content "
       "missing required key bookId"},
      {"save_reading_progress", R"({"bookId":1,"chapterIndex":2,"scrollOffset":"x"})",
       "invalid args `scrollOffset` for command `save_reading_progress`: invalid type: string "
       "\"x\", expected i32"},
      {"explain_text", R"({"selectedText":"a","bookId":1,"chapterIndex":-1})",
       "invalid args `chapterIndex` for command `explain_text`: invalid value: integer `-1`, "
       "expected u64"},
      {"explain_text", R"({"selectedText":"a","bookId":2.5,"chapterIndex":0})",
       "invalid args `bookId` for command `explain_text`: invalid type: floating point `2.5`, "
       "expected i32"},
      {"chat_with_ai", R"({"userMessage":"q","bookId":1,"chapterIndex":0,"chatHistory":[["u"]]})",
       "invalid args `chatHistory` for command `chat_with_ai`: invalid length 1, expected struct "
       "ChatMessage with 2 elements"},
      {"create_tag", R"({"name":5})",
       "invalid args `name` for command `create_tag`: invalid type: integer `5`, expected a "
       "string"},
      {"get_notes", "[1,2]", "(ran)"},
  };
  for (const auto& c : cases) {
    // "(ran)" stands for any answer that is not an argument error, since the command's own result
    // is not checked here.
    const bool runs = std::string(c.expected) == "(ran)";
    // No refused call has touched the library; the last case runs and may open it.
    if (runs) {
      // This is checked just before the last case runs, so it shows that none of the earlier
      // refused calls created library.db.
      EXPECT_FALSE(std::filesystem::exists(t.data_dir() / "library.db"));
    }
    auto answer = call_command(t.shared(), c.command, Json::parse(c.args));
    // A successful answer is mapped to "(ran)" and a failed one to its error text, so a single
    // comparison covers both kinds.
    const std::string text = answer ? "(ran)" : answer.error();
    if (runs) {
      // A payload that is not an object has no keys: optional arguments are absent.
      EXPECT_EQ(text.find("invalid args"), std::string::npos) << c.command;
    } else {
      EXPECT_EQ(text, c.expected) << c.command;
    }
  }
}

TEST(Dispatcher, HandsSynchronousCommandsToTheInvocationsRunnerAndTasksToTheRuntime) {
  TestApp t;
  std::vector<std::function<void()>> handed;
  // The runner only collects the work, so the test decides when it runs.
  const SyncRunner runner = [&](std::function<void()> work) { handed.push_back(std::move(work)); };
  std::optional<Answer> books;
  Invocation sync{"get_books", Payload(Json::object()), t.shared(),
                  [&](Answer a) { books.emplace(std::move(a)); }, runner};
  ASSERT_TRUE(dispatch_command(std::move(sync)));
  // Nothing ran yet, not even the argument extraction: the runner decides when.
  ASSERT_EQ(handed.size(), 1u);
  EXPECT_FALSE(books.has_value());
  // Neither the argument extraction nor the command has run, so the library file does not exist
  // yet.
  EXPECT_FALSE(std::filesystem::exists(t.data_dir() / "library.db"));
  // Running the collected work is what extracts the arguments, runs get_books and calls the answer
  // callback. An empty library answers "[]".
  handed[0]();
  ASSERT_TRUE(books && *books) << books->error();
  EXPECT_EQ(to_text(books->value()), "[]");

  std::promise<Answer> imported;
  Invocation task{"import_book", Payload(Json::parse(R"({"filePath":"/nonexistent/a.txt"})")),
                  t.shared(), [&](Answer a) { imported.set_value(std::move(a)); }, runner};
  // A task command does not go through the runner: its answer arrives through the promise without
  // `handed` growing. The import of a path that does not exist answers with an error.
  ASSERT_TRUE(dispatch_command(std::move(task)));
  EXPECT_FALSE(imported.get_future().get().ok());
  Invocation unknown{"get_book", Payload(Json::object()), t.shared(), [](Answer) {}, runner};
  EXPECT_FALSE(dispatch_command(std::move(unknown)));
  // Only the one synchronous call was handed over. The task and the unknown name added nothing.
  EXPECT_EQ(handed.size(), 1u);
}

TEST(Dispatcher, RefusesRawBytesPayloads) {
  TestApp t;
  std::optional<Answer> answer;
  // A bytes payload has no keys, so the first required key, id, is refused with its own text.
  Invocation invocation{"get_note", Payload(RawBytes{{1, 2}}), t.shared(),
                        [&](Answer a) { answer.emplace(std::move(a)); }};
  ASSERT_TRUE(dispatch_command(std::move(invocation)));
  ASSERT_TRUE(answer && !*answer);
  EXPECT_EQ(answer->error(),
            "invalid args `id` for command `get_note`: command get_note expected a value for key "
            "id but the IPC call used a bytes payload");
}

// Throws on a negative `a`, to show that the bound function lets exceptions through.
Result<int32_t> sum_or_throw(AppHandle&, int32_t a, std::optional<int32_t> b) {
  if (a < 0) throw std::runtime_error("boom");
  return a + b.value_or(0);
}

TEST(CommandBinding, TakesArgumentsInOrderAndEncodesTheResult) {
  TestApp t;
  // Argument names are given in the order of the function's parameters after the AppHandle.
  auto fn = bind_command(&sum_or_throw, {"a", "b"});
  // Keys are looked up by name, so their order does not matter and "extra" is ignored: 40 + 2 =
  // 42.
  auto both = fn(t.app(), Payload(Json::parse(R"({"b":2,"a":40,"extra":"x"})")), "sum");
  ASSERT_TRUE(both);
  EXPECT_EQ(to_text(*both), "42");
  // A null value for the optional `b` counts as absent, so value_or gives 0 and the sum is 1.
  auto optional_absent = fn(t.app(), Payload(Json::parse(R"({"a":1,"b":null})")), "sum");
  ASSERT_TRUE(optional_absent);
  EXPECT_EQ(to_text(*optional_absent), "1");
  // The first failing argument decides; later ones are not examined.
  auto first = fn(t.app(), Payload(Json::parse(R"({"b":"x"})")), "sum");
  EXPECT_EQ(first.error(),
            "invalid args `a` for command `sum`: command sum missing required key a");
  // The exception comes out of the bound function itself rather than being turned into an error
  // answer.
  EXPECT_THROW((void)fn(t.app(), Payload(Json::parse(R"({"a":-1})")), "sum"), std::runtime_error);
}

TEST(Dispatcher, TaskCommandsAnswerFromTheirTask) {
  TestApp t;
  // chapterIndex is left out, so the task answers with an argument error through call_command,
  // just as a synchronous command would.
  auto answer =
      call_command(t.shared(), "explain_text", Json::parse(R"({"selectedText":"a","bookId":1})"));
  ASSERT_FALSE(answer);
  EXPECT_EQ(answer.error(),
            "invalid args `chapterIndex` for command `explain_text`: command explain_text missing "
            "required key chapterIndex");
}

}  // namespace
}  // namespace quillspire_lib
