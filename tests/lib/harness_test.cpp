// The command harness as scripts use it: one call or a batch, JSON lines on stdout, exit codes.
#include <gtest/gtest.h>

#include "db/schema.h"
#include "support/test_support.h"

namespace quillspire_test {
namespace {

// One call prints one JSON line and exits 0 even when the answer is an error, with the text under
// "error".
TEST(Harness, AnswersOneCall) {
  TempDir xdg;
  auto run = run_harness(xdg.path(), {"Get_books"});
  EXPECT_EQ(run.exit_code, 0);
  ASSERT_EQ(run.lines.size(), 1u);
  EXPECT_EQ(run.lines[0].dump(), R"({"error":"Command Get_books not found"})");

  run = run_harness(xdg.path(), {"get_note", "{}"});
  ASSERT_EQ(run.lines.size(), 1u);
  EXPECT_EQ(run.lines[0]["error"],
            "invalid args `id` for command `get_note`: command get_note missing required key id");
  // An argument error does not create the library under the data directory.
  EXPECT_FALSE(fs::exists(xdg.path() / "com.quillspire.app" / "library.db"));

  run = run_harness(xdg.path(),
                    {"explain_text", R"({"selectedText":"a","bookId":1,"chapterIndex":-1})"});
  ASSERT_EQ(run.lines.size(), 1u);
  EXPECT_EQ(run.lines[0]["error"],
            "invalid args `chapterIndex` for command `explain_text`: invalid value: integer `-1`, "
            "expected u64");
}

// The blank line in the batch gives no answer, so three commands give three lines. Each id is
// echoed as given, whether a number or a string, and a line without an id is answered with a null
// "id".
TEST(Harness, BatchAnswersCarryTheirIds) {
  TempDir xdg;
  auto run = run_harness(xdg.path(), {"--batch"},
                         "{\"id\":1,\"cmd\":\"nope\"}\n\n{\"id\":\"b\",\"cmd\":\"get_note\","
                         "\"args\":{}}\n{\"cmd\":\"Nope\"}\n");
  EXPECT_EQ(run.exit_code, 0);
  ASSERT_EQ(run.lines.size(), 3u);
  EXPECT_EQ(run.lines[0].dump(), R"({"error":"Command nope not found","id":1})");
  EXPECT_EQ(run.lines[1]["id"], "b");
  EXPECT_TRUE(run.lines[2].contains("id"));
  EXPECT_TRUE(run.lines[2]["id"].is_null());
}

// The usage errors are: no arguments, ARGS_JSON that is not valid JSON, --batch with another
// argument, and a third argument. Each exits 2 with nothing on stdout and "usage" on stderr.
TEST(Harness, UsageErrorsExitTwo) {
  TempDir xdg;
  for (const auto& args : std::vector<std::vector<std::string>>{
           {}, {"get_books", "{bad"}, {"--batch", "x"}, {"a", "{}", "extra"}}) {
    auto run = run_harness(xdg.path(), args);
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_TRUE(run.lines.empty());
    EXPECT_NE(run.stderr_text.find("usage"), std::string::npos);
  }
  // A batch line that parses but is not an object is also a usage error.
  auto run = run_harness(xdg.path(), {"--batch"}, "[1,2]\n");
  EXPECT_EQ(run.exit_code, 2);
}

TEST(Harness, ArgumentsNestedTooDeepAreAUsageError) {
  TempDir xdg;
  // nested(n) gives n opening brackets followed by n closing ones, for example nested(2) is
  // "[[]]".
  const auto nested = [](std::size_t levels) {
    return std::string(levels, '[') + std::string(levels, ']');
  };
  // The object plus 127 arrays makes 128 levels, which is accepted. get_tags ignores "x" and
  // answers [] for the empty library.
  auto deepest = run_harness(xdg.path(), {"get_tags", R"({"x":)" + nested(127) + "}"});
  EXPECT_EQ(deepest.exit_code, 0);
  ASSERT_EQ(deepest.lines.size(), 1u);
  EXPECT_EQ(deepest.lines[0].dump(), R"({"ok":[]})");
  // A batch line with the same 127 arrays inside "args" is also accepted.
  auto batch_deepest = run_harness(
      xdg.path(), {"--batch"}, R"({"id":1,"cmd":"get_tags","args":{"x":)" + nested(127) + "}}\n");
  EXPECT_EQ(batch_deepest.exit_code, 0);
  ASSERT_EQ(batch_deepest.lines.size(), 1u);
  EXPECT_EQ(batch_deepest.lines[0].dump(), R"({"id":1,"ok":[]})");

  // 50,000 levels: one command-line argument may hold at most 128 KiB.
  const std::vector<std::string> single_args[] = {{"get_tags", R"({"x":)" + nested(128) + "}"},
                                                  {"get_tags", nested(50000)}};
  for (const auto& args : single_args) {
    auto run = run_harness(xdg.path(), args);
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_TRUE(run.lines.empty());
    EXPECT_NE(run.stderr_text.find("ARGS_JSON nests values more than 128 levels deep"),
              std::string::npos)
        << run.stderr_text;
  }
  // A batch line read from stdin has no argument size limit, so it is tried at 100,000 levels as
  // well as at 128.
  for (const std::size_t levels : {std::size_t{128}, std::size_t{100000}}) {
    auto run =
        run_harness(xdg.path(), {"--batch"},
                    "{\"id\":1,\"cmd\":\"get_tags\",\"args\":{\"x\":" + nested(levels) + "}}\n");
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_TRUE(run.lines.empty());
    EXPECT_NE(run.stderr_text.find("batch line nests values more than 128 levels deep"),
              std::string::npos)
        << run.stderr_text;
  }
}

// Chapters answered one after the other in one session, one larger than the writer keeps its
// buffer for, with bytes that are no UTF-8: each line is whole and holds its own chapter.
TEST(Harness, LargeAnswersFollowingEachOtherAreEachWhole) {
  // The first text is 5 MiB plus a byte that is not UTF-8. The second holds a lead byte cut off by
  // a space. The third is 300,000 plain bytes. In the answers each bad byte becomes U+FFFD
  // (\xef\xbf\xbd) and the third text comes back unchanged.
  TempDir xdg;
  const fs::path library = xdg.path() / "com.quillspire.app" / "library.db";
  fs::create_directories(library.parent_path());
  const std::vector<std::string> markups{std::string(5 << 20, 'a') + "\xff<p>", "<p>\xc3 short</p>",
                                         std::string(300000, 'b')};
  {
    auto conn = quillspire_lib::db::init_db(library);
    ASSERT_TRUE(conn) << conn.error();
    ASSERT_TRUE(
        conn->execute("INSERT INTO books (id, title, file_path, parse_status) "
                      "VALUES (1, 'b', '/b.epub', 'completed')"));
    for (std::size_t i = 0; i < markups.size(); ++i) {
      ASSERT_TRUE(quillspire_lib::db::execute_with(
          *conn,
          "INSERT INTO chapters (id, book_id, title, chapter_index, raw_html, render_mode) "
          "VALUES (?1, 1, 'c', ?1, ?2, 'html')",
          {quillspire_lib::db::Value::of(static_cast<int32_t>(i + 1)),
           quillspire_lib::db::Value::of(markups[i])}));
    }
  }
  std::string batch;
  // Each id serves as both the batch id and the chapterId. Chapter 1 is asked for again last, so
  // the 5 MiB answer follows the smaller ones.
  for (int id : {1, 2, 3, 1}) {
    batch += "{\"id\":" + std::to_string(id) +
             ",\"cmd\":\"get_chapter_content\",\"args\":{\"bookId\":1,\"chapterId\":" +
             std::to_string(id) + "}}\n";
  }
  auto run = run_harness(xdg.path(), {"--batch"}, batch);
  EXPECT_EQ(run.exit_code, 0);
  const std::vector<std::string> expected{std::string(5 << 20, 'a') + "\xef\xbf\xbd<p>",
                                          "<p>\xef\xbf\xbd short</p>", markups[2],
                                          std::string(5 << 20, 'a') + "\xef\xbf\xbd<p>"};
  ASSERT_EQ(run.lines.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(run.lines[i]["ok"]["render_mode"], "html") << i;
    EXPECT_TRUE(run.lines[i]["ok"]["content"] == expected[i]) << i;
  }
}

}  // namespace
}  // namespace quillspire_test
