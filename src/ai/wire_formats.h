// The JSON bodies exchanged with the three provider families: request records written as
// compact JSON in field order, and response records read strictly (one value, no duplicate
// keys, no byte-order mark, nothing after it).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace quillspire_lib {

// One turn of a conversation as the client takes it: the keys "role" and "content".
using MessageMap = std::map<std::string, std::string>;
using Messages = std::vector<MessageMap>;

struct OpenAIRequest {
  std::string model;
  Messages messages;
  double temperature = 0.0;
  int32_t max_tokens = 0;
};

struct AnthropicMessage {
  std::string role;
  std::string content;
};

struct AnthropicRequest {
  std::string model;
  int32_t max_tokens = 0;
  // The service takes system instructions only here, never as a message; written only when
  // there are some.
  std::optional<std::string> system;
  std::vector<AnthropicMessage> messages;
  double temperature = 0.0;
};

struct OpenAIMessage {
  std::string content;
};
struct OpenAIChoice {
  OpenAIMessage message;
};
struct OpenAIResponse {
  std::vector<OpenAIChoice> choices;
};

struct AnthropicContent {
  std::string text;
};
struct AnthropicResponse {
  std::vector<AnthropicContent> content;
};

struct GooglePart {
  std::string text;
};
struct GoogleContent {
  std::vector<GooglePart> parts;
};
struct GoogleCandidate {
  GoogleContent content;
};
struct GoogleResponse {
  std::vector<GoogleCandidate> candidates;
};

std::string write_request(const OpenAIRequest& request);
std::string write_request(const AnthropicRequest& request);
// {"contents":[{"parts":[{"text":...}]}],"generationConfig":{"maxOutputTokens":..,"temperature":..}}
std::string write_google_request(const std::string& text, double temperature, int32_t max_tokens);

// Reads one response record from a whole body; the error text is the reader's own detail,
// which callers do not show.
Result<OpenAIResponse> read_openai_response(std::string_view body);
Result<AnthropicResponse> read_anthropic_response(std::string_view body);
Result<GoogleResponse> read_google_response(std::string_view body);

}  // namespace quillspire_lib
