// call_llm_api: the caller's conversation put into the family's body. Each call has its own
// client and sends once; nothing is retried, kept or logged.
#include "ai/llm_client.h"

#include "ai/provider_family.h"
#include "parser/text_util.h"

namespace quillspire_lib {

namespace {

// Returns a pointer into the map rather than a copy, or nullptr when the key is absent; the
// pointer stays valid only while the message is alive and unchanged.
const std::string* find_key(const MessageMap& message, const char* key) {
  auto it = message.find(key);
  return it == message.end() ? nullptr : &it->second;
}

// The service refuses a "system" role among the messages: system texts go to its own field.
AnthropicRequest anthropic_request(const AIConfig& config, const Messages& messages) {
  // The system field starts empty and gets a value only if a "system" message turns up below; the
  // conversation list starts empty.
  AnthropicRequest request{config.model, config.max_tokens, std::nullopt, {}, config.temperature};
  for (const auto& message : messages) {
    const std::string* role = find_key(message, "role");
    const std::string* content = find_key(message, "content");
    // A message that lacks either key is dropped without an error, here and in google_prompt.
    if (role == nullptr || content == nullptr) continue;
    if (*role == "system") {
      // Several system messages are joined with a blank line between them: contents "A" then "B"
      // give "A\n\nB".
      request.system = request.system ? *request.system + "\n\n" + *content : *content;
    } else {
      request.messages.push_back({*role, *content});
    }
  }
  return request;
}

// System contents, each followed by a blank line, then the user contents; trimmed.
std::string google_prompt(const Messages& messages) {
  std::string prompt;
  // Two passes over the messages: every system content comes first in its order, then every user
  // content; any other role, such as "assistant", is left out of the prompt.
  for (const char* wanted : {"system", "user"}) {
    for (const auto& message : messages) {
      const std::string* role = find_key(message, "role");
      const std::string* content = find_key(message, "content");
      if (role == nullptr || content == nullptr || *role != wanted) continue;
      prompt += *content;
      // Example: system "S" and user "U" give "S\n\nU"; with no user message, the trim removes the
      // trailing blank line.
      if (*role == "system") prompt += "\n\n";
    }
  }
  return std::string(parser::trim_white_space(prompt));
}

// The messages are taken by value so the OpenAI branch can move them into its request; the other
// two branches only read them.
std::string request_body(ProviderFamily family, const AIConfig& config, Messages messages) {
  switch (family) {
    case ProviderFamily::OpenAI:
      return write_request(
          OpenAIRequest{config.model, std::move(messages), config.temperature, config.max_tokens});
    case ProviderFamily::Anthropic:
      return write_request(anthropic_request(config, messages));
    case ProviderFamily::Google:
      return write_google_request(google_prompt(messages), config.temperature, config.max_tokens);
  }
  // Reached only for a value outside the three enumerators; the body is then empty.
  return {};
}

}  // namespace

// Only timeout, connect and request failures get fixed texts; every other kind falls through to
// "请求失败: " followed by the failure's short description.
std::string handle_request_error(http::Failure failure) {
  switch (failure.kind) {
    case http::FailureKind::Timeout:
      return "请求超时：API 响应时间过长（超过30秒），请检查网络连接或稍后重试";
    case http::FailureKind::Connect:
      return "连接失败：无法连接到 API 服务器，请检查网络连接和 Base URL 配置";
    case http::FailureKind::Request:
      return "请求错误：请求格式有误，请检查 API 配置";
    case http::FailureKind::Builder:
    case http::FailureKind::Redirect:
    case http::FailureKind::Other:
      break;
  }
  return "请求失败: " + failure.description;
}

Result<std::string> call_llm_api(const AIConfig& config, Messages messages,
                                 const http::Limits& limits) {
  // The key is checked before anything else, so a missing key is reported even when the platform
  // is also unsupported.
  if (!config.api_key) return err(kMissingKeyText);
  auto client = http::Client::create(limits);
  if (!client) return err("创建 HTTP 客户端失败: " + client.error());
  const auto family = provider_family(config.platform);
  if (!family) return err(unsupported_platform_text(config.platform));
  // The body is built only after the key, the client and the family have all been checked.
  std::string body = request_body(*family, config, std::move(messages));
  // There is a single post with no retry; read_provider_outcome turns a send failure, a bad status
  // or an unreadable body into the error text.
  return read_provider_outcome(
      *family, client->post(provider_post(*family, config, *config.api_key, std::move(body))));
}

}  // namespace quillspire_lib
