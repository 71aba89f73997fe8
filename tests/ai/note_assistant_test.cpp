// The note assistant's own requests per provider family, and its limits.
#include "ai/note_assistant.h"

#include <gtest/gtest.h>

#include <chrono>

#include "ai_test_helpers.h"
#include "ai_test_library.h"
#include "fake_provider.h"

namespace {

using namespace quillspire_lib;
using namespace std::chrono_literals;
using quillspire_test::Behaviour;
using quillspire_test::FakeProvider;

// Inherits the library fixture whose activate, exec and app_ the tests below use to point the
// active AI configuration at a fake provider.
class NoteAssistantTest : public quillspire_test::AiLibraryTest {};

TEST_F(NoteAssistantTest, SendsTheFamilysOwnMessagesAroundThePrompt) {
  // The request holds content, title, no highlight and the action "summarize".
  const AIRequest request{"内容", "标题", std::nullopt, "summarize"};
  // This is the summarize prompt for this title and content with no highlight, so it ends in two
  // line breaks. Its line breaks are written escaped because the prompt is spliced into the
  // expected JSON bodies.
  const std::string prompt = "请总结以下笔记的要点：\\n\\n标题：标题\\n\\n内容：内容\\n\\n";
  // Each case gives the platform, a base path appended to the fake's address, the request path the
  // fake must see, the exact body and the answer to return. Only the OpenAI body carries the
  // system message, and it writes content before role. The Google path carries the model and the
  // key in the query string.
  const std::vector<quillspire_test::FamilyCase> cases = {
      {"openai", "/v1", "/v1/chat/completions",
       R"({"model":"m-1","messages":[{"content":"你是一个专业的笔记分析助手，能够帮助用户理解和扩展笔记内容。","role":"system"},)"
       R"({"content":")" +
           prompt + R"(","role":"user"}],"temperature":0.7,"max_tokens":2000})",
       quillspire_test::openai_answer("总结")},
      {"anthropic", "", "/v1/messages",
       R"({"model":"m-1","max_tokens":2000,"messages":[{"role":"user","content":")" + prompt +
           R"("}],"temperature":0.7})",
       quillspire_test::anthropic_answer("总结")},
      // Untrimmed: the prompt's closing line breaks are sent.
      {"google", "", "/v1beta/models/m-1:generateContent?key=sk-test",
       R"({"contents":[{"parts":[{"text":")" + prompt +
           R"("}]}],"generationConfig":{"maxOutputTokens":2000,"temperature":0.7}})",
       quillspire_test::google_answer("总结")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.platform);
    FakeProvider fake(Behaviour::answer(200, c.answer));
    // For OpenAI the base address ends in "/v1", so the client adds only "/chat/completions" to
    // reach the expected path.
    activate(c.platform, fake.base_url() + c.base_path);
    auto answer = call_ai_assistant(app_.app(), request);
    ASSERT_TRUE(answer) << answer.error();
    EXPECT_EQ(*answer, "总结");
    // Compares what the fake received with the case's path and body.
    quillspire_test::expect_only_request(fake, c);
  }
}

// The fake never answers, and the short limits passed in make the call end quickly. The error is
// still the fixed timeout text, whose thirty seconds is wording, not the limit used. Exactly one
// request means the call does not retry.
TEST_F(NoteAssistantTest, IsBoundedInTimeLikeTheChatClient) {
  FakeProvider fake(Behaviour::silence());
  activate("anthropic", fake.base_url());
  auto answer = call_ai_assistant(app_.app(), {"c", "t", std::nullopt, "expand"},
                                  http::Limits{1000ms, 800ms, 1024});
  ASSERT_FALSE(answer);
  EXPECT_EQ(answer.error(), "请求超时：API 响应时间过长（超过30秒），请检查网络连接或稍后重试");
  EXPECT_EQ(fake.requests().size(), 1u);
}

// Every case must fail before anything reaches the fake. The platform is matched with its letter
// case, so 'Google' is unsupported. A file address and a key holding a line feed both fail while
// the request is built.
TEST_F(NoteAssistantTest, FailuresBeforeTheRequestSendNothing) {
  FakeProvider fake(Behaviour::answer(200, quillspire_test::openai_answer("a")));
  const AIRequest request{"c", "t", "h", "summarize"};
  struct Case {
    const char* why;
    std::string sql;
    std::string expected;
  };
  const Case cases[] = {
      {"no active configuration", "UPDATE ai_config SET is_active = 0", "未找到激活的 AI 配置"},
      {"no key", "UPDATE ai_config SET api_key = NULL", "API key 未配置"},
      {"platform in other letter case",
       "UPDATE ai_config SET platform = 'Google' WHERE is_active = 1", "不支持的平台: Google"},
      {"file address", "UPDATE ai_config SET base_url = 'file:///etc/passwd'",
       "请求失败: builder error"},
      {"key with a line feed", "UPDATE ai_config SET api_key = 'sk' || char(10) || 'x'",
       "请求失败: builder error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    // Re-activating before each case restores a working configuration, so each SQL change is
    // tested on its own.
    activate("openai", fake.base_url());
    exec(c.sql);
    auto answer = call_ai_assistant(app_.app(), request);
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error(), c.expected);
  }
  // Checked once after all cases: not one of them sent a request.
  EXPECT_TRUE(fake.requests().empty());
}

}  // namespace
