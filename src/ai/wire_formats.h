// The JSON bodies exchanged with the three provider families: request records written as
// compact JSON in field order, and the answer text read strictly from a response (one value,
// no duplicate keys, no byte-order mark, nothing after it).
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

std::string write_request(const OpenAIRequest& request);
std::string write_request(const AnthropicRequest& request);
// {"contents":[{"parts":[{"text":...}]}],"generationConfig":{"maxOutputTokens":..,"temperature":..}}
std::string write_google_request(const std::string& text, double temperature, int32_t max_tokens);

// The answer text of one family's response body: on the path choices → message → content
// (OpenAI-style), content → text (Anthropic) or candidates → content → parts → text (Google),
// the first element of each list; no value when a list on that path is empty. The whole body
// is checked as the response records would read it (every element of every list, a record as
// an object with its one field or as a one-element array, no key twice in one object, unknown
// members skipped, one value and nothing after it), but nothing is kept of it besides the
// answer text and the keys of the objects still open, so reading a body costs at most a small
// multiple of its size, however deep it nests. The error text is the reader's own detail,
// which callers do not show.
Result<std::optional<std::string>> read_openai_answer(std::string_view body);
Result<std::optional<std::string>> read_anthropic_answer(std::string_view body);
Result<std::optional<std::string>> read_google_answer(std::string_view body);

}  // namespace quillspire_lib
