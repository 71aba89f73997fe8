// The command harness as scripts use it: one call or a batch, JSON lines on stdout, exit codes.
#include <gtest/gtest.h>

#include "support/test_support.h"

namespace quillspire_test {
namespace {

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
  EXPECT_FALSE(fs::exists(xdg.path() / "com.quillspire.app" / "library.db"));

  run = run_harness(xdg.path(),
                    {"explain_text", R"({"selectedText":"a","bookId":1,"chapterIndex":-1})"});
  ASSERT_EQ(run.lines.size(), 1u);
  EXPECT_EQ(run.lines[0]["error"],
            "invalid args `chapterIndex` for command `explain_text`: invalid value: integer `-1`, "
            "expected u64");
}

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

TEST(Harness, UsageErrorsExitTwo) {
  TempDir xdg;
  for (const auto& args : std::vector<std::vector<std::string>>{
           {}, {"get_books", "{bad"}, {"--batch", "x"}, {"a", "{}", "extra"}}) {
    auto run = run_harness(xdg.path(), args);
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_TRUE(run.lines.empty());
    EXPECT_NE(run.stderr_text.find("usage"), std::string::npos);
  }
  auto run = run_harness(xdg.path(), {"--batch"}, "[1,2]\n");
  EXPECT_EQ(run.exit_code, 2);
}

}  // namespace
}  // namespace quillspire_test
