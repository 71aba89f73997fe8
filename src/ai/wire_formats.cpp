// Writers of the provider request bodies and the strict reader of their answers, an event
// reader that follows the family's answer path and keeps nothing else of the body.
#include "ai/wire_formats.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <utility>

#include "base/json.h"

namespace quillspire_lib {

namespace {

OJson message_object(const MessageMap& message) {
  OJson out = OJson::object();
  for (const auto& [key, value] : message) out[key] = value;
  return out;
}

// One step of an answer path: a record whose one field `key` holds the next step's record, a
// list of them, or (the last step) the answer text.
enum class FieldKind : uint8_t { Record, List, Text };
struct PathStep {
  std::string_view key;
  FieldKind kind;
};

constexpr PathStep kOpenAIPath[] = {
    {"choices", FieldKind::List}, {"message", FieldKind::Record}, {"content", FieldKind::Text}};
constexpr PathStep kAnthropicPath[] = {{"content", FieldKind::List}, {"text", FieldKind::Text}};
constexpr PathStep kGooglePath[] = {{"candidates", FieldKind::List},
                                    {"content", FieldKind::Record},
                                    {"parts", FieldKind::List},
                                    {"text", FieldKind::Text}};

// An event reader of one response body along a path. The containers on the path are frames of
// their own (at most two a step); everything else is skipped by counting, and a skipped
// object keeps only its keys, to find one given twice. The keys of every object still open
// share one buffer, cut back when an object ends.
class AnswerReader final : public nlohmann::json_sax<Json> {
 public:
  explicit AnswerReader(std::span<const PathStep> path) : path_(path) {}

  std::optional<std::string> take_answer() { return std::move(answer_); }

  bool null() override { return scalar(); }
  bool boolean(bool) override { return scalar(); }
  bool number_integer(number_integer_t) override { return scalar(); }
  bool number_unsigned(number_unsigned_t) override { return scalar(); }
  bool number_float(number_float_t, const string_t&) override { return scalar(); }
  bool binary(binary_t&) override { return false; }
  bool string(string_t& value) override {
    const Expect expect = next_value();
    if (expect.what == Expect::Skip) return true;
    if (expect.what != Expect::Text) return false;
    if (expect.first) answer_ = std::move(value);
    return true;
  }

  bool start_object(std::size_t) override {
    const Expect expect = next_value();
    if (expect.what == Expect::Skip) {
      ++skipped_depth_;
      skipped_objects_.push_back(static_cast<uint32_t>(keys_.size()));
      return true;
    }
    if (expect.what != Expect::Record) return false;
    frames_.push_back({Frame::RecordObject, expect.step, expect.first});
    frames_.back().keys_begin = static_cast<uint32_t>(keys_.size());
    return true;
  }

  bool key(string_t& name) override {
    if (keys_.size() >= UINT32_MAX || names_.size() + name.size() >= UINT32_MAX) return false;
    keys_.push_back({static_cast<uint32_t>(names_.size()), static_cast<uint32_t>(name.size())});
    names_ += name;
    if (skipped_depth_ > 0) return true;
    Frame& frame = frames_.back();
    const PathStep& step = path_[frame.step];
    if (name != step.key) {
      pending_ = {Expect::Skip};
      return true;
    }
    if (frame.count++ > 0) return false;  // the field given twice
    pending_ = field_value(frame.step, frame.first);
    return true;
  }

  bool end_object() override {
    if (skipped_depth_ > 0) {
      --skipped_depth_;
      const uint32_t begin = skipped_objects_.back();
      skipped_objects_.pop_back();
      return close_keys(begin);
    }
    const Frame frame = frames_.back();
    frames_.pop_back();
    return frame.count == 1 && close_keys(frame.keys_begin);
  }

  bool start_array(std::size_t) override {
    const Expect expect = next_value();
    switch (expect.what) {
      case Expect::Skip:
        ++skipped_depth_;
        return true;
      case Expect::Record:
        frames_.push_back({Frame::RecordArray, expect.step, expect.first});
        return true;
      case Expect::List:
        frames_.push_back({Frame::List, expect.step, expect.first});
        return true;
      case Expect::Text:
      case Expect::Fail:
        return false;
    }
    return false;
  }

  bool end_array() override {
    if (skipped_depth_ > 0) {
      --skipped_depth_;
      return true;
    }
    const Frame frame = frames_.back();
    frames_.pop_back();
    // A record written as an array holds exactly its one field.
    return frame.kind == Frame::List || frame.count == 1;
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }

 private:
  // What the next value must be.
  struct Expect {
    enum What : uint8_t { Skip, Record, List, Text, Fail } what = Fail;
    std::size_t step = 0;  // of the record, the list's records, or the text's field
    bool first = false;    // on the path of the first element of every list
  };
  struct Frame {
    enum Kind : uint8_t { RecordObject, RecordArray, List } kind;
    std::size_t step;
    bool first;
    // The record's field seen (or its array's elements), or the list's elements.
    std::size_t count = 0;
    uint32_t keys_begin = 0;  // of a record object: its first key in keys_
  };
  struct KeySpan {
    uint32_t offset;
    uint32_t size;
  };

  Expect field_value(std::size_t step, bool first) const {
    switch (path_[step].kind) {
      case FieldKind::Record:
        return {Expect::Record, step + 1, first};
      case FieldKind::List:
        return {Expect::List, step + 1, first};
      case FieldKind::Text:
        return {Expect::Text, step, first};
    }
    return {};
  }

  // Called once at the start of each value.
  Expect next_value() {
    if (skipped_depth_ > 0) return {Expect::Skip};
    if (frames_.empty()) return {Expect::Record, 0, true};
    Frame& frame = frames_.back();
    switch (frame.kind) {
      case Frame::RecordObject:
        return std::exchange(pending_, Expect{});
      case Frame::RecordArray:
        if (frame.count++ > 0) return {};
        return field_value(frame.step, frame.first);
      case Frame::List:
        return {Expect::Record, frame.step, frame.first && frame.count++ == 0};
    }
    return {};
  }

  bool scalar() { return next_value().what == Expect::Skip; }

  std::string_view name_of(const KeySpan& span) const {
    return std::string_view(names_).substr(span.offset, span.size);
  }

  // The keys of the object that ends, from `begin`: none twice; then let go.
  bool close_keys(uint32_t begin) {
    const auto first = keys_.begin() + begin;
    if (first == keys_.end()) return true;
    const uint32_t names_begin = first->offset;
    std::sort(first, keys_.end(),
              [&](const KeySpan& a, const KeySpan& b) { return name_of(a) < name_of(b); });
    const bool repeated =
        std::adjacent_find(first, keys_.end(), [&](const KeySpan& a, const KeySpan& b) {
          return name_of(a) == name_of(b);
        }) != keys_.end();
    keys_.erase(first, keys_.end());
    names_.resize(names_begin);
    return !repeated;
  }

  std::span<const PathStep> path_;
  std::vector<Frame> frames_;
  Expect pending_;
  std::size_t skipped_depth_ = 0;
  std::vector<uint32_t> skipped_objects_;  // each open skipped object's first key
  std::vector<KeySpan> keys_;
  std::string names_;
  std::optional<std::string> answer_;
};

Result<std::optional<std::string>> read_answer(std::string_view body,
                                               std::span<const PathStep> path) {
  if (body.starts_with("\xEF\xBB\xBF")) return err("byte-order mark before the value");
  AnswerReader reader(path);
  if (!Json::sax_parse(body.begin(), body.end(), &reader, Json::input_format_t::json,
                       /*strict=*/true)) {
    return err("not the response record");
  }
  return reader.take_answer();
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

Result<std::optional<std::string>> read_openai_answer(std::string_view body) {
  return read_answer(body, kOpenAIPath);
}
Result<std::optional<std::string>> read_anthropic_answer(std::string_view body) {
  return read_answer(body, kAnthropicPath);
}
Result<std::optional<std::string>> read_google_answer(std::string_view body) {
  return read_answer(body, kGooglePath);
}

}  // namespace quillspire_lib
