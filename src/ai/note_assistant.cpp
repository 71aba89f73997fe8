// The note assistant's requests: a fixed system message before the prompt
// on the OpenAI-style services, the prompt alone elsewhere, untrimmed.
#include "ai/note_assistant.h"

#include <string_view>

#include "ai/ai_config_store.h"
#include "ai/provider_family.h"
#include "ai/wire_formats.h"
#include "db/paths.h"
#include "notes/note_key.h"

namespace quillspire_lib {

namespace {

// Only the OpenAI family sends this system message; the other families send the prompt alone.
constexpr std::string_view kNoteSystemMessage =
    "你是一个专业的笔记分析助手，能够帮助用户理解和扩展笔记内容。";

std::string note_request_body(ProviderFamily family, const AIConfig& config,
                              const std::string& prompt) {
  switch (family) {
    case ProviderFamily::OpenAI:
      // The system message goes first, then the prompt as the only user turn.
      return write_request(
          OpenAIRequest{config.model,
                        {{{"role", "system"}, {"content", std::string(kNoteSystemMessage)}},
                         {{"role", "user"}, {"content", prompt}}},
                        config.temperature,
                        config.max_tokens});
    case ProviderFamily::Anthropic:
      // No system field here, just one user message that carries the prompt.
      return write_request(AnthropicRequest{
          config.model, config.max_tokens, std::nullopt, {{"user", prompt}}, config.temperature});
    case ProviderFamily::Google:
      return write_google_request(prompt, config.temperature, config.max_tokens);
  }
  // Reached only for a value outside the three enumerators; the body is then empty.
  return {};
}

}  // namespace

Result<std::string> call_ai_assistant(AppHandle& app, const AIRequest& request,
                                      const http::Limits& limits) {
  // Each QS_TRY returns early with its error, and the order matters: the key has to be read from
  // the connection before the configuration can be read.
  QS_TRY(connection, open_library(app));
  QS_TRY(key, get_encryption_key(app, connection));
  QS_TRY(config, get_active_ai_config(connection, key));
  // The prompt is passed on untrimmed.
  const std::string prompt = build_prompt(request.action, request.note_title, request.note_content,
                                          request.highlighted_text);
  auto client = http::Client::create(limits);
  if (!client) return err("创建 HTTP 客户端失败: " + client.error());
  const auto family = provider_family(config.platform);
  // The platform is checked after the client is created, so a client failure is reported before an
  // unsupported platform.
  if (!family) return err(unsupported_platform_text(config.platform));
  return read_provider_outcome(
      *family, client->post(provider_post(*family, config, *config.api_key,
                                          note_request_body(*family, config, prompt))));
}

}  // namespace quillspire_lib
