// The three provider families as both AI paths use them: which platform texts select a
// family, its built-in address, the address and headers of a request, and how a sent
// request becomes the answer text or one of the user messages.
#pragma once

#include <optional>
#include <string>

#include "ai/http_client.h"
#include "base/records.h"
#include "base/result.h"

namespace quillspire_lib {

enum class ProviderFamily { OpenAI, Anthropic, Google };

// Compared exactly: "openai", "openai-cn", "anthropic", "google".
std::optional<ProviderFamily> provider_family(const std::string& platform);

// The service's public HTTPS endpoint; the OpenAI-style one ends in "/v1".
std::string default_base_url(ProviderFamily family);

// The POST of a request: base (the configuration's, used exactly as stored, else the
// family's own) joined with the family's path, and the family's headers in their order.
http::Post provider_post(ProviderFamily family, const AIConfig& config, const std::string& key,
                         std::string body);

// A failure to send, a status outside 200-299, a body that is not the family's record, an
// empty list on the way to the text: each gives its user message.
Result<std::string> read_provider_outcome(ProviderFamily family, http::Outcome outcome);

inline constexpr const char* kMissingKeyText = "API key 未配置";
std::string unsupported_platform_text(const std::string& platform);

}  // namespace quillspire_lib
