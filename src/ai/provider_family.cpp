// Provider families: the table of platforms and endpoints, and the reading of an answer
// that is the same for the client and the note assistant.
#include "ai/provider_family.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <variant>

#include "ai/llm_client.h"
#include "ai/wire_formats.h"
#include "parser/text_util.h"

namespace quillspire_lib {

namespace {

struct Platform {
  std::string_view name;
  ProviderFamily family;
};

constexpr std::array kPlatforms{
    Platform{"openai", ProviderFamily::OpenAI},
    Platform{"openai-cn", ProviderFamily::OpenAI},
    Platform{"anthropic", ProviderFamily::Anthropic},
    Platform{"google", ProviderFamily::Google},
};

const std::string kJson = "application/json";

// Every byte but the unreserved ASCII ones percent-encoded, so that the text stays one segment
// of the address's path: a '/', '?', '#', '&' or '%' in it cannot change the address.
std::string path_segment(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                            (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' ||
                            byte == '_' || byte == '~';
    if (unreserved) {
      out += c;
    } else {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0x0F];
    }
  }
  return out;
}

// The text on the family's answer path, or nothing when a list on it is empty.
Result<std::optional<std::string>> read_answer(ProviderFamily family, std::string_view body) {
  switch (family) {
    case ProviderFamily::OpenAI:
      return read_openai_answer(body);
    case ProviderFamily::Anthropic:
      return read_anthropic_answer(body);
    case ProviderFamily::Google:
      return read_google_answer(body);
  }
  return err("unknown family");
}

}  // namespace

std::optional<ProviderFamily> provider_family(const std::string& platform) {
  const auto* found = std::find_if(kPlatforms.begin(), kPlatforms.end(),
                                   [&](const Platform& entry) { return entry.name == platform; });
  if (found == kPlatforms.end()) return std::nullopt;
  return found->family;
}

std::string default_base_url(ProviderFamily family) {
  switch (family) {
    case ProviderFamily::OpenAI:
      return "https://api.openai.com/v1";
    case ProviderFamily::Anthropic:
      return "https://api.anthropic.com";
    case ProviderFamily::Google:
      return "https://generativelanguage.googleapis.com";
  }
  return {};
}

http::Post provider_post(ProviderFamily family, const AIConfig& config, const std::string& key,
                         std::string body) {
  // A base address pasted with blanks around it would not parse as an address.
  const std::string base = config.base_url ? std::string(parser::trim_white_space(*config.base_url))
                                           : default_base_url(family);
  http::Post post;
  post.body = std::move(body);
  switch (family) {
    case ProviderFamily::OpenAI:
      post.url = base + "/chat/completions";
      post.headers = {{"Authorization", "Bearer " + key}, {"Content-Type", kJson}};
      break;
    case ProviderFamily::Anthropic:
      post.url = base + "/v1/messages";
      post.headers = {
          {"x-api-key", key}, {"anthropic-version", "2023-06-01"}, {"Content-Type", kJson}};
      break;
    case ProviderFamily::Google:
      // That service's protocol puts the key in the address; it is never logged.
      post.url =
          base + "/v1beta/models/" + path_segment(config.model) + ":generateContent?key=" + key;
      post.headers = {{"Content-Type", kJson}};
      break;
  }
  return post;
}

Result<std::string> read_provider_outcome(ProviderFamily family, http::Outcome outcome) {
  if (auto* failure = std::get_if<http::Failure>(&outcome)) {
    return err(handle_request_error(std::move(*failure)));
  }
  const auto& response = std::get<http::Response>(outcome);
  if (response.status < 200 || response.status > 299) {
    return err("API 错误 (" + http::status_text(response.status) +
               "): " + http::body_text(response) + "。请检查 API Key 和配置是否正确");
  }
  const std::string parse_failure = "解析响应失败: ";
  switch (response.body_state) {
    case http::BodyState::Complete:
      break;
    case http::BodyState::TooLarge:
      return err(parse_failure + http::kDecodeError);
    case http::BodyState::Unreadable:
      return err(parse_failure + http::kBodyReadError);
  }
  auto answer = read_answer(family, response.body);
  if (!answer) return err(parse_failure + http::kDecodeError);
  if (!answer.value()) return err("未获取到响应内容");
  return std::move(*answer.value());
}

std::string unsupported_platform_text(const std::string& platform) {
  return "不支持的平台: " + platform;
}

}  // namespace quillspire_lib
