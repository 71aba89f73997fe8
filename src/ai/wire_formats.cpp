// Writers of the provider request bodies and strict readers of their answers. The readers
// reuse the record decoders of the command interface; what they add is the refusal of
// duplicate keys and of a leading byte-order mark, which the JSON parser would let through.
#include "ai/wire_formats.h"

#include <set>
#include <tuple>

#include "base/json.h"
#include "base/json_decode.h"
#include "base/records_json.h"

namespace quillspire_lib::json_decode {

#define QS_ONE_FIELD_RECORD(Record, Member, Type)                                                  \
  template <>                                                                                      \
  struct RecordFields<Record> {                                                                    \
    static constexpr std::string_view name = #Record;                                              \
    static constexpr auto fields = std::make_tuple(Field<Record, Type>{#Member, &Record::Member}); \
  }

QS_ONE_FIELD_RECORD(OpenAIMessage, content, std::string);
QS_ONE_FIELD_RECORD(OpenAIChoice, message, OpenAIMessage);
QS_ONE_FIELD_RECORD(OpenAIResponse, choices, std::vector<OpenAIChoice>);
QS_ONE_FIELD_RECORD(AnthropicContent, text, std::string);
QS_ONE_FIELD_RECORD(AnthropicResponse, content, std::vector<AnthropicContent>);
QS_ONE_FIELD_RECORD(GooglePart, text, std::string);
QS_ONE_FIELD_RECORD(GoogleContent, parts, std::vector<GooglePart>);
QS_ONE_FIELD_RECORD(GoogleCandidate, content, GoogleContent);
QS_ONE_FIELD_RECORD(GoogleResponse, candidates, std::vector<GoogleCandidate>);

#undef QS_ONE_FIELD_RECORD

}  // namespace quillspire_lib::json_decode

namespace quillspire_lib {

namespace {

OJson message_object(const MessageMap& message) {
  OJson out = OJson::object();
  for (const auto& [key, value] : message) out[key] = value;
  return out;
}

// One JSON value with only JSON whitespace around it, no byte-order mark, and no key twice
// in one object (the DOM keeps only one of them, so duplicates are caught while parsing).
Result<Json> parse_strict(std::string_view body) {
  if (body.starts_with("\xEF\xBB\xBF")) return err("byte-order mark before the value");
  std::vector<std::set<std::string>> open_objects;
  bool duplicate = false;
  auto watch = [&](int, Json::parse_event_t event, Json& parsed) {
    switch (event) {
      case Json::parse_event_t::object_start:
        open_objects.emplace_back();
        break;
      case Json::parse_event_t::object_end:
        if (!open_objects.empty()) open_objects.pop_back();
        break;
      case Json::parse_event_t::key:
        if (!open_objects.empty() &&
            !open_objects.back().insert(parsed.get<std::string>()).second) {
          duplicate = true;
        }
        break;
      default:
        break;
    }
    return true;
  };
  Json value = Json::parse(body.begin(), body.end(), watch, /*allow_exceptions=*/false);
  if (value.is_discarded()) return err("not one JSON value");
  if (duplicate) return err("duplicate key");
  return value;
}

template <class Record>
Result<Record> read_record(std::string_view body) {
  QS_TRY(value, parse_strict(body));
  return json_decode::decode_record<Record>(value);
}

}  // namespace

std::string write_request(const OpenAIRequest& request) {
  OJson messages = OJson::array();
  for (const auto& message : request.messages) messages.push_back(message_object(message));
  OJson out = OJson::object();
  out["model"] = request.model;
  out["messages"] = std::move(messages);
  out["temperature"] = request.temperature;
  out["max_tokens"] = request.max_tokens;
  return to_text(out);
}

std::string write_request(const AnthropicRequest& request) {
  OJson messages = OJson::array();
  for (const auto& message : request.messages) {
    OJson item = OJson::object();
    item["role"] = message.role;
    item["content"] = message.content;
    messages.push_back(std::move(item));
  }
  OJson out = OJson::object();
  out["model"] = request.model;
  out["max_tokens"] = request.max_tokens;
  if (request.system) out["system"] = *request.system;
  out["messages"] = std::move(messages);
  out["temperature"] = request.temperature;
  return to_text(out);
}

std::string write_google_request(const std::string& text, double temperature, int32_t max_tokens) {
  OJson part = OJson::object();
  part["text"] = text;
  OJson content = OJson::object();
  content["parts"] = OJson::array({std::move(part)});
  OJson config = OJson::object();
  config["maxOutputTokens"] = max_tokens;
  config["temperature"] = temperature;
  OJson out = OJson::object();
  out["contents"] = OJson::array({std::move(content)});
  out["generationConfig"] = std::move(config);
  return to_text(out);
}

Result<OpenAIResponse> read_openai_response(std::string_view body) {
  return read_record<OpenAIResponse>(body);
}
Result<AnthropicResponse> read_anthropic_response(std::string_view body) {
  return read_record<AnthropicResponse>(body);
}
Result<GoogleResponse> read_google_response(std::string_view body) {
  return read_record<GoogleResponse>(body);
}

}  // namespace quillspire_lib
