// The AI commands through the command harness, as a separate process: the answer on standard
// output, and nothing about the request (key, address, headers) on standard error.
#include <gtest/gtest.h>

#include "db/schema.h"
#include "fake_provider.h"
#include "support/test_support.h"

namespace {

using namespace quillspire_lib;
using quillspire_test::Behaviour;
using quillspire_test::FakeProvider;

TEST(AiHarnessTest, AnswersWithoutWritingTheKeyOrAddressAnywhere) {
  quillspire_test::TempDir xdg;
  const auto data_dir = xdg.path() / "com.quillspire.app";
  std::filesystem::create_directories(data_dir);
  FakeProvider fake(Behaviour::answer(401, "denied"));
  {
    auto connection = db::init_db(data_dir / "library.db");
    ASSERT_TRUE(connection) << connection.error();
    // Google carries the key in the address: the case where a log would most easily leak it.
    auto done = db::execute_with(*connection,
                                 "UPDATE ai_config SET is_active = (platform = 'google'), "
                                 "api_key = 'sk-very-secret', base_url = ?1",
                                 {db::Value::of(fake.base_url())});
    ASSERT_TRUE(done) << done.error();
  }
  const auto run = quillspire_test::run_harness(
      xdg.path(), {"explain_text", R"({"selectedText":"词","bookId":1,"chapterIndex":0})"});
  EXPECT_EQ(run.exit_code, 0);
  ASSERT_EQ(run.lines.size(), 1u);
  EXPECT_EQ(
      run.lines[0],
      Json({{"error", "API 错误 (401 Unauthorized): denied。请检查 API Key 和配置是否正确"}}));
  EXPECT_EQ(run.stderr_text, "");
  ASSERT_EQ(fake.requests().size(), 1u);
  EXPECT_NE(fake.requests()[0].target.find("key=sk-very-secret"), std::string::npos);
}

}  // namespace
