// call_llm_api against the fake provider: the exact requests of each family and the user
// message of every way a request can fail.
#include "ai/llm_client.h"
#include "ai/provider_family.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "ai_test_helpers.h"
#include "fake_provider.h"

namespace {

using namespace quillspire_lib;
using namespace std::chrono_literals;
using quillspire_test::Behaviour;
using quillspire_test::config_for;
using quillspire_test::FakeProvider;

// The four roles test how each family places messages: OpenAI keeps all four, Anthropic moves S to
// a top-level field, and Google drops X and joins the rest, as the expected bodies below show.
const Messages kConversation = {{{"role", "system"}, {"content", "S"}},
                                {{"role", "user"}, {"content", "A"}},
                                {{"role", "assistant"}, {"content", "X"}},
                                {{"role", "user"}, {"content", "B"}}};

// A short time limit keeps the case of a silent service fast; every other call has room to
// finish on a busy machine (a TLS handshake under the sanitizers can take seconds), so only
// the silent service ever meets a limit.
const http::Limits kQuick{2000ms, 2500ms, 16 * 1024 * 1024};
const http::Limits kRoomy{30000ms, 60000ms, 16 * 1024 * 1024};

// Texts call_llm_api must return, byte for byte, for a timeout, a failed connection, a failed
// exchange and a request it could not build.
const std::string kTimeoutText = "请求超时：API 响应时间过长（超过30秒），请检查网络连接或稍后重试";
const std::string kConnectText = "连接失败：无法连接到 API 服务器，请检查网络连接和 Base URL 配置";
const std::string kRequestText = "请求错误：请求格式有误，请检查 API 配置";
const std::string kBuilderText = "请求失败: builder error";

// The text for a non-success status: the code with its standard phrase, then the body, as in
// api_error("401 Unauthorized", body).
std::string api_error(const std::string& status, const std::string& body) {
  return "API 错误 (" + status + "): " + body + "。请检查 API Key 和配置是否正确";
}

// The answer comes back with its leading space and trailing line feed, so the client passes the
// model's text on untrimmed; each request body must match byte for byte, key order included.
TEST(LlmClientTest, SendsEachFamilyItsAddressHeadersAndBody) {
  const std::string openai_body =
      R"({"model":"m-1","messages":[{"content":"S","role":"system"},{"content":"A","role":"user"},)"
      R"({"content":"X","role":"assistant"},{"content":"B","role":"user"}],)"
      R"("temperature":0.7,"max_tokens":2000})";
  // openai and openai-cn share body and target, being one family; Google's text is S, a blank
  // line, then A and B joined with X left out, and its key travels in the query.
  const std::vector<quillspire_test::FamilyCase> cases = {
      {"openai", "/v1", "/v1/chat/completions", openai_body,
       quillspire_test::openai_answer(" 答案\n")},
      {"openai-cn", "/v1", "/v1/chat/completions", openai_body,
       quillspire_test::openai_answer(" 答案\n")},
      // System texts travel in the top-level field: the service refuses a "system" role.
      {"anthropic", "", "/v1/messages",
       R"({"model":"m-1","max_tokens":2000,"system":"S","messages":[{"role":"user","content":"A"},)"
       R"({"role":"assistant","content":"X"},{"role":"user","content":"B"}],"temperature":0.7})",
       quillspire_test::anthropic_answer(" 答案\n")},
      {"google", "", "/v1beta/models/m-1:generateContent?key=sk-test",
       R"({"contents":[{"parts":[{"text":"S\n\nAB"}]}],)"
       R"("generationConfig":{"maxOutputTokens":2000,"temperature":0.7}})",
       quillspire_test::google_answer(" 答案\n")},
  };
  // A new provider per case, so each records exactly one request.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.platform);
    FakeProvider fake(Behaviour::answer(200, c.answer));
    auto answer =
        call_llm_api(config_for(c.platform, fake.base_url() + c.base_path), kConversation, kRoomy);
    ASSERT_TRUE(answer.ok()) << answer.error();
    EXPECT_EQ(answer.value(), " 答案\n");
    quillspire_test::expect_only_request(fake, c);
  }
}

// A lone system text has no blank line after it and a lone assistant text gives an empty prompt;
// in the third case the ideographic and ASCII spaces around B are trimmed, and a message with no
// content or no role adds nothing.
TEST(LlmClientTest, GooglePromptJoinsSystemThenUserTextsAndTrims) {
  struct Case {
    Messages messages;
    std::string text;
  };
  const std::vector<Case> cases = {
      {{{{"role", "system"}, {"content", "S"}}}, "S"},
      {{{{"role", "assistant"}, {"content", "X"}}}, ""},
      {{{{"role", "user"}, {"content", "\u3000 B "}}, {{"role", "system"}}, {{"content", "C"}}},
       "B"},
  };
  for (const auto& c : cases) {
    FakeProvider fake(Behaviour::answer(200, quillspire_test::google_answer("ok")));
    ASSERT_TRUE(call_llm_api(config_for("google", fake.base_url()), c.messages, kRoomy).ok());
    ASSERT_EQ(fake.requests().size(), 1u);
    EXPECT_EQ(fake.requests()[0].body,
              R"({"contents":[{"parts":[{"text":")" + c.text +
                  R"("}]}],"generationConfig":{"maxOutputTokens":2000,"temperature":0.7}})");
  }
}

struct FailureCase {
  const char* name;
  std::string platform;
  Behaviour behaviour;
  // Turns the fake's base address into the configuration's.
  std::function<void(AIConfig&, const std::string& base)> setup;
  std::string expected;
  // False for configurations rejected before any connection, where the provider must record no
  // request.
  bool reaches_service;
};

// Points the configuration at the provider's address as is, without /v1.
void use_base(AIConfig& config, const std::string& base) {
  config.base_url = base;
}

// Each case gets a new provider and a configuration with no address, filled in by its setup; the
// error text must match exactly and the provider must record one request or none.
TEST(LlmClientTest, EveryFailureAnswersItsText) {
  const std::string garbage_json = "<html>502</html>";
  const std::vector<FailureCase> cases = {
      {"401 with a body", "openai", Behaviour::answer(401, R"({"error":"bad key"})"),
       [](AIConfig& c, const std::string& b) { c.base_url = b + "/v1"; },
       api_error("401 Unauthorized", R"({"error":"bad key"})"), true},
      {"429 without a body", "anthropic", Behaviour::answer(429, ""), use_base,
       api_error("429 Too Many Requests", ""), true},
      {"a status without a canonical phrase", "google", Behaviour::answer(599, "x"), use_base,
       api_error("599 <unknown status code>", "x"), true},
      {"500 cut short", "openai", Behaviour::cut_short(500, "partial", 100), use_base,
       api_error("500 Internal Server Error", ""), true},
      {"a redirect is answered, not followed", "openai",
       Behaviour::answer(302, "moved", {{"Location", "http://127.0.0.1:1/elsewhere"}}), use_base,
       api_error("302 Found", "moved"), true},
      {"200 cut short", "openai", Behaviour::cut_short(200, "{\"choi", 100), use_base,
       "解析响应失败: error reading response body", true},
      {"200 not JSON", "openai", Behaviour::answer(200, garbage_json), use_base,
       "解析响应失败: error decoding response body", true},
      {"200 with another family's record", "anthropic",
       Behaviour::answer(200, quillspire_test::openai_answer("a")), use_base,
       "解析响应失败: error decoding response body", true},
      {"content null", "openai",
       Behaviour::answer(200, R"({"choices":[{"message":{"content":null}}]})"), use_base,
       "解析响应失败: error decoding response body", true},
      {"empty choices", "openai", Behaviour::answer(200, R"({"choices":[]})"), use_base,
       "未获取到响应内容", true},
      {"empty content", "anthropic", Behaviour::answer(200, R"({"content":[]})"), use_base,
       "未获取到响应内容", true},
      {"empty parts", "google",
       Behaviour::answer(200, R"({"candidates":[{"content":{"parts":[]}}]})"), use_base,
       "未获取到响应内容", true},
      {"silent server", "openai", Behaviour::silence(), use_base, kTimeoutText, true},
      {"closed without an answer", "openai", Behaviour::close(), use_base, kRequestText, true},
      {"garbage reply", "anthropic", Behaviour::garbage(), use_base, kRequestText, true},
      {"empty base address", "openai", Behaviour::answer(200, "{}"),
       [](AIConfig& c, const std::string&) { c.base_url = ""; }, kBuilderText, false},
      {"file base address", "openai", Behaviour::answer(200, "{}"),
       [](AIConfig& c, const std::string&) { c.base_url = "file:///etc"; }, kBuilderText, false},
      {"ftp base address", "anthropic", Behaviour::answer(200, "{}"),
       [](AIConfig& c, const std::string& b) { c.base_url = "ftp" + b.substr(4); }, kBuilderText,
       false},
      {"key with a line feed", "openai", Behaviour::answer(200, "{}"),
       [](AIConfig& c, const std::string& b) {
         c.base_url = b;
         // The key goes into a header, so a line feed in it must stop the call before anything is
         // sent.
         c.api_key = "sk\nX-Injected: 1";
       },
       kBuilderText, false},
      {"key with a carriage return", "anthropic", Behaviour::answer(200, "{}"),
       [](AIConfig& c, const std::string& b) {
         c.base_url = b;
         c.api_key = "sk\r";
       },
       kBuilderText, false},
      {"key with a line feed in the address", "google", Behaviour::answer(200, "{}"),
       [](AIConfig& c, const std::string& b) {
         c.base_url = b;
         // Google carries the key in the address, where a line feed is refused just as in a
         // header.
         c.api_key = "sk\n";
       },
       kBuilderText, false},
      {"unsupported platform", "OpenAI", Behaviour::answer(200, "{}"), use_base,
       "不支持的平台: OpenAI", false},
      {"unsupported platform without a key", " openai", Behaviour::answer(200, "{}"),
       [](AIConfig& c, const std::string& b) {
         c.base_url = b;
         // The platform is unknown because of its leading space, yet the missing key is the
         // reported text, so the key is checked before the platform.
         c.api_key.reset();
       },
       "API key 未配置", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeProvider fake(c.behaviour);
    AIConfig config = config_for(c.platform, std::nullopt);
    c.setup(config, fake.base_url());
    // Only the silent service gets kQuick, so its timeout comes fast.
    auto answer = call_llm_api(config, kConversation, c.expected == kTimeoutText ? kQuick : kRoomy);
    ASSERT_FALSE(answer.ok());
    EXPECT_EQ(answer.error(), c.expected);
    EXPECT_EQ(fake.requests().size(), c.reaches_service ? 1u : 0u);
  }
}

// A bound port with no listener gives the connection text, not the request text.
TEST(LlmClientTest, RefusedPortIsAConnectionFailure) {
  quillspire_test::RefusedPort refused;
  auto answer =
      call_llm_api(config_for("openai", "http://127.0.0.1:" + std::to_string(refused.port())),
                   kConversation, kRoomy);
  ASSERT_FALSE(answer.ok());
  EXPECT_EQ(answer.error(), kConnectText);
}

// One accepted connection and no recorded request show the client reached the provider but refused
// the untrusted certificate during the handshake.
TEST(LlmClientTest, SelfSignedCertificateIsRefusedBeforeAnythingIsSent) {
  FakeProvider fake(Behaviour::answer(200, quillspire_test::openai_answer("a")),
                    quillspire_test::make_self_signed_identity());
  ASSERT_EQ(fake.base_url().substr(0, 8), "https://");
  auto answer = call_llm_api(config_for("openai", fake.base_url()), kConversation, kRoomy);
  ASSERT_FALSE(answer.ok());
  EXPECT_EQ(answer.error(), kConnectText);
  EXPECT_EQ(fake.connections(), 1);
  EXPECT_TRUE(fake.requests().empty());
}

TEST(LlmClientTest, AnswerBodyOverTheCapIsADecodingFailure) {
  // openai_answer wraps the 4096 letters in JSON, so the body is over 4096 bytes and past the
  // first cap, yet within 8192.
  const std::string answer_text(4096, 'a');
  FakeProvider fake(Behaviour::answer(200, quillspire_test::openai_answer(answer_text)));
  http::Limits small = kRoomy;
  small.max_body = 4096;
  auto over = call_llm_api(config_for("openai", fake.base_url()), kConversation, small);
  ASSERT_FALSE(over.ok());
  EXPECT_EQ(over.error(), "解析响应失败: error decoding response body");
  small.max_body = 8192;
  auto under = call_llm_api(config_for("openai", fake.base_url()), kConversation, small);
  ASSERT_TRUE(under.ok()) << under.error();
  EXPECT_EQ(under.value(), answer_text);

  // The default cap is 16 MiB.
  fake.set_behaviour(Behaviour::answer(200, std::string(16 * 1024 * 1024 + 1, ' ')));
  // The default Limits carry the 16 MiB cap; a ten-second total gives room to receive the
  // oversized body, which set_behaviour applies to this next connection of the same provider.
  http::Limits standard;
  standard.total = std::chrono::seconds(10);
  auto huge = call_llm_api(config_for("openai", fake.base_url()), kConversation, standard);
  ASSERT_FALSE(huge.ok());
  EXPECT_EQ(huge.error(), "解析响应失败: error decoding response body");
}

// The first body is GBK, declared in a quoted charset parameter; with no charset or an unknown one
// the bytes are read as UTF-8 and the invalid 0xFF becomes U+FFFD.
TEST(LlmClientTest, ErrorBodyIsDecodedByItsDeclaredCharset) {
  struct Case {
    std::string body;
    std::string content_type;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"\xC4\xE3\xBA\xC3", "text/plain; charset=\"GBK\"", "你好"},
      {"a\xFF"
       "b",
       "application/json", "a\uFFFDb"},
      {"a\xFF"
       "b",
       "text/plain; charset=no-such-charset", "a\uFFFDb"},
  };
  for (const auto& c : cases) {
    FakeProvider fake(Behaviour::answer(400, c.body, {{"Content-Type", c.content_type}}));
    auto answer = call_llm_api(config_for("openai", fake.base_url()), kConversation, kRoomy);
    ASSERT_FALSE(answer.ok());
    EXPECT_EQ(answer.error(), api_error("400 Bad Request", c.text));
  }
}

// The stored /v1/ is joined with /chat/completions as is, giving a double slash that is not
// collapsed.
TEST(LlmClientTest, BaseAddressIsJoinedAsStored) {
  FakeProvider fake(Behaviour::answer(200, quillspire_test::openai_answer("a")));
  ASSERT_TRUE(
      call_llm_api(config_for("openai", fake.base_url() + "/v1/"), kConversation, kRoomy).ok());
  ASSERT_EQ(fake.requests().size(), 1u);
  EXPECT_EQ(fake.requests()[0].target, "/v1//chat/completions");
}

// Leading and trailing ASCII blanks, line breaks, the no-break space and the ideographic space are
// trimmed before the path is added.
TEST(LlmClientTest, BaseAddressIsTrimmedOfWhiteSpace) {
  struct Case {
    std::string platform;
    std::string before;
    std::string path_after;
    std::string target;
    std::string answer;
  };
  const std::vector<Case> cases = {
      {"openai", "  ", "/v1 \n", "/v1/chat/completions", quillspire_test::openai_answer("a")},
      {"anthropic", "\t", "\r\n", "/v1/messages", quillspire_test::anthropic_answer("a")},
      // A no-break space and an ideographic space, as pasted from a web page or a Chinese IME.
      {"google", "\u00a0", "\u3000", "/v1beta/models/m-1:generateContent?key=sk-test",
       quillspire_test::google_answer("a")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.platform);
    FakeProvider fake(Behaviour::answer(200, c.answer));
    auto answer = call_llm_api(config_for(c.platform, c.before + fake.base_url() + c.path_after),
                               kConversation, kRoomy);
    ASSERT_TRUE(answer.ok()) << answer.error();
    ASSERT_EQ(fake.requests().size(), 1u);
    EXPECT_EQ(fake.requests()[0].target, c.target);
  }
  // Blanks alone are an empty address, which is not absolute.
  auto blank = call_llm_api(config_for("openai", " \t "), kConversation, kRoomy);
  ASSERT_FALSE(blank.ok());
  EXPECT_EQ(blank.error(), kBuilderText);
}

// The model is percent-encoded as one segment: letters, digits and -._~ stay, every other byte is
// encoded, and % itself becomes %25, so an encoded slash cannot turn back into one. "a b%2F"
// becomes "a%20b%252F", and each UTF-8 byte of the Chinese name is encoded apart.
TEST(LlmClientTest, GoogleModelNameStaysOnePathSegment) {
  const std::pair<std::string, std::string> cases[] = {
      {"gemini-1.5-pro_latest~x", "gemini-1.5-pro_latest~x"},
      {"../../v1/files?alt=media#", "..%2F..%2Fv1%2Ffiles%3Falt%3Dmedia%23"},
      {"m:streamGenerateContent&key=other", "m%3AstreamGenerateContent%26key%3Dother"},
      {"a b%2F模型", "a%20b%252F%E6%A8%A1%E5%9E%8B"},
      {"m\nX-Injected: 1", "m%0AX-Injected%3A%201"},
  };
  for (const auto& [model, segment] : cases) {
    SCOPED_TRACE(model);
    FakeProvider fake(Behaviour::answer(200, quillspire_test::google_answer("ok")));
    AIConfig config = config_for("google", fake.base_url());
    config.model = model;
    ASSERT_TRUE(call_llm_api(config, kConversation, kRoomy).ok());
    ASSERT_EQ(fake.requests().size(), 1u);
    EXPECT_EQ(fake.requests()[0].target,
              "/v1beta/models/" + segment + ":generateContent?key=sk-test");
  }
}

// openai-cn shares the OpenAI family and so its default address.
TEST(LlmClientTest, DefaultAddressesAreTheServicesHttpsEndpoints) {
  EXPECT_EQ(default_base_url(ProviderFamily::OpenAI), "https://api.openai.com/v1");
  EXPECT_EQ(default_base_url(ProviderFamily::Anthropic), "https://api.anthropic.com");
  EXPECT_EQ(default_base_url(ProviderFamily::Google), "https://generativelanguage.googleapis.com");
  EXPECT_EQ(provider_family("openai-cn"), provider_family("openai"));
}

// Timeout, Connect and Request map to fixed texts whatever their message; Redirect and Builder put
// their message after a common prefix, so kBuilderText is that prefix with "builder error".
TEST(LlmClientTest, RequestErrorsMapToTheirTexts) {
  EXPECT_EQ(handle_request_error({http::FailureKind::Timeout, "x"}), kTimeoutText);
  EXPECT_EQ(handle_request_error({http::FailureKind::Connect, "x"}), kConnectText);
  EXPECT_EQ(handle_request_error({http::FailureKind::Request, "x"}), kRequestText);
  EXPECT_EQ(handle_request_error({http::FailureKind::Redirect, "error following redirect"}),
            "请求失败: error following redirect");
  EXPECT_EQ(handle_request_error({http::FailureKind::Builder, "builder error"}), kBuilderText);
}

}  // namespace
