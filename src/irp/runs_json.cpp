// Writing and reading the runs_json form. Reading builds a JSON tree with a SAX pass of its
// own, because the stock tree builder keeps only the last of two equal keys and a run list
// whose keys are given twice must be refused; the tree is then decoded field by field.
#include "irp/runs_json.h"

#include <array>
#include <map>
#include <utility>

#include "base/json.h"
#include "base/json_decode.h"
#include "base/json_string.h"
#include "base/utf8.h"

namespace quillspire_lib::irp {

namespace {

struct MarkTypeName {
  MarkType type;
  const char* name;
};

constexpr std::array<MarkTypeName, 6> kMarkTypeNames{{
    {MarkType::Bold, "Bold"},
    {MarkType::Italic, "Italic"},
    {MarkType::Link, "Link"},
    {MarkType::Code, "Code"},
    {MarkType::Underline, "Underline"},
    {MarkType::Strikethrough, "Strikethrough"},
}};

// A key given a second time is kept under a name that no parsed key can have (0xFF never
// occurs in valid UTF-8), so the decoders can tell which object repeated a key, while a
// skipped value full of repeated keys is still skipped unexamined.
constexpr char kRepeatedKeyMark = '\xff';

bool is_repeated_key(const std::string& key) {
  return !key.empty() && key.front() == kRepeatedKeyMark;
}

std::string repeated_key_name(const std::string& key) {
  return key.substr(1, key.find(kRepeatedKeyMark, 1) - 1);
}

// Builds the tree of one JSON text, renaming repeated keys as described above.
class TreeBuilder {
 public:
  Json take_root() { return std::move(root_); }
  const std::string& error() const { return error_; }

  bool null() { return add(Json(nullptr)); }
  bool boolean(bool v) { return add(Json(v)); }
  bool number_integer(Json::number_integer_t v) { return add(Json(v)); }
  bool number_unsigned(Json::number_unsigned_t v) { return add(Json(v)); }
  bool number_float(Json::number_float_t v, const Json::string_t&) { return add(Json(v)); }
  bool string(Json::string_t& v) { return add(Json(std::move(v))); }
  bool binary(Json::binary_t&) { return add(Json(nullptr)); }

  bool start_object(std::size_t) { return open(Json::object()); }
  bool end_object() { return close(); }
  bool start_array(std::size_t) { return open(Json::array()); }
  bool end_array() { return close(); }

  bool key(Json::string_t& key) {
    Json& object = *open_.back();
    if (object.contains(key)) {
      key = std::string(1, kRepeatedKeyMark) + key + kRepeatedKeyMark +
            std::to_string(++repeated_count_);
    }
    pending_key_ = std::move(key);
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
    error_ = e.what();
    // The reader's messages start with an internal tag such as "[json.exception.parse_error.101] ".
    if (!error_.empty() && error_.front() == '[') {
      const auto end = error_.find("] ");
      if (end != std::string::npos) error_.erase(0, end + 2);
    }
    return false;
  }

 private:
  // Places a value in the innermost open container; gives where it now lives.
  Json* place(Json value) {
    if (open_.empty()) {
      root_ = std::move(value);
      return &root_;
    }
    Json& parent = *open_.back();
    if (parent.is_array()) {
      parent.push_back(std::move(value));
      return &parent.back();
    }
    Json& slot = parent[pending_key_];
    slot = std::move(value);
    return &slot;
  }

  bool add(Json value) {
    place(std::move(value));
    return true;
  }
  bool open(Json container) {
    open_.push_back(place(std::move(container)));
    return true;
  }
  bool close() {
    open_.pop_back();
    return true;
  }

  Json root_;
  // Only the innermost open container changes, so the pointers to the outer ones stay valid.
  std::vector<Json*> open_;
  std::string pending_key_;
  std::size_t repeated_count_ = 0;
  std::string error_;
};

Result<void> refuse_repeated_keys(const Json& object) {
  for (auto it = object.begin(); it != object.end(); ++it) {
    if (is_repeated_key(it.key()))
      return err("duplicate field `" + repeated_key_name(it.key()) + "`");
  }
  return {};
}

std::string mark_type_expectation() {
  std::string names;
  for (const auto& entry : kMarkTypeNames) {
    if (!names.empty()) names += ", ";
    names += std::string("`") + entry.name + "`";
  }
  return "one of " + names;
}

Result<MarkType> mark_type_of_name(const std::string& name) {
  if (auto type = mark_type_from_name(name)) return *type;
  return err("unknown variant `" + name + "`, expected " + mark_type_expectation());
}

}  // namespace

}  // namespace quillspire_lib::irp

namespace quillspire_lib::json_decode {

using AttributeMap = std::map<std::string, std::string>;

template <>
struct Decoder<irp::MarkType> {
  static Result<irp::MarkType> decode(const Json& value);
};
template <>
struct Decoder<AttributeMap> {
  static Result<AttributeMap> decode(const Json& value);
};
template <>
struct Decoder<irp::TextMark> {
  static Result<irp::TextMark> decode(const Json& value);
};
template <>
struct Decoder<irp::TextRun> {
  static Result<irp::TextRun> decode(const Json& value);
};

template <>
struct RecordFields<irp::TextMark> {
  using R = irp::TextMark;
  static constexpr std::string_view name = "TextMark";
  static constexpr auto fields =
      std::make_tuple(Field<R, irp::MarkType>{"mark_type", &R::mark_type},
                      Field<R, uint64_t>{"start", &R::start}, Field<R, uint64_t>{"end", &R::end},
                      Field<R, std::optional<AttributeMap>>{"attributes", &R::attributes});
};

template <>
struct RecordFields<irp::TextRun> {
  using R = irp::TextRun;
  static constexpr std::string_view name = "TextRun";
  static constexpr auto fields =
      std::make_tuple(Field<R, std::string>{"text", &R::text},
                      Field<R, std::vector<irp::TextMark>>{"marks", &R::marks});
};

Result<irp::MarkType> Decoder<irp::MarkType>::decode(const Json& value) {
  if (value.is_string()) return irp::mark_type_of_name(value.get<std::string>());
  // The one-key object form of a variant without data: {"Bold":null}.
  if (value.is_object() && value.size() == 1 && !irp::is_repeated_key(value.begin().key())) {
    auto type = irp::mark_type_of_name(value.begin().key());
    if (!type) return type;
    if (!value.begin().value().is_null())
      return err(type_message(value.begin().value(), "unit variant"));
    return type;
  }
  return err(type_message(value, "enum MarkType"));
}

Result<AttributeMap> Decoder<AttributeMap>::decode(const Json& value) {
  if (!value.is_object()) return err(type_message(value, "a map"));
  QS_TRY_VOID(irp::refuse_repeated_keys(value));
  AttributeMap out;
  for (auto it = value.begin(); it != value.end(); ++it) {
    auto text = Decoder<std::string>::decode(it.value());
    if (!text) return text.take_error();
    out.emplace(it.key(), std::move(text).value());
  }
  return out;
}

Result<irp::TextMark> Decoder<irp::TextMark>::decode(const Json& value) {
  if (value.is_object()) QS_TRY_VOID(irp::refuse_repeated_keys(value));
  return decode_record<irp::TextMark>(value);
}

Result<irp::TextRun> Decoder<irp::TextRun>::decode(const Json& value) {
  if (value.is_object()) QS_TRY_VOID(irp::refuse_repeated_keys(value));
  return decode_record<irp::TextRun>(value);
}

}  // namespace quillspire_lib::json_decode

namespace quillspire_lib::irp {

const char* mark_type_name(MarkType type) {
  for (const auto& entry : kMarkTypeNames) {
    if (entry.type == type) return entry.name;
  }
  return "Bold";
}

std::optional<MarkType> mark_type_from_name(std::string_view name) {
  for (const auto& entry : kMarkTypeNames) {
    if (name == entry.name) return entry.type;
  }
  return std::nullopt;
}

namespace {

bool all_utf8(const std::vector<TextRun>& runs) {
  const auto valid = [](std::string_view text) {
    return first_invalid_utf8(text) == std::string_view::npos;
  };
  for (const auto& run : runs) {
    if (!valid(run.text)) return false;
    for (const auto& mark : run.marks) {
      if (!mark.attributes) continue;
      for (const auto& [key, value] : *mark.attributes) {
        if (!valid(key) || !valid(value)) return false;
      }
    }
  }
  return true;
}

void append_mark(std::string& out, const TextMark& mark) {
  out += "{\"mark_type\":\"";
  out += mark_type_name(mark.mark_type);
  out += "\",\"start\":";
  out += std::to_string(mark.start);
  out += ",\"end\":";
  out += std::to_string(mark.end);
  out += ",\"attributes\":";
  if (!mark.attributes) {
    out += "null}";
    return;
  }
  out.push_back('{');
  bool first = true;
  for (const auto& [key, value] : *mark.attributes) {
    if (!first) out.push_back(',');
    first = false;
    append_json_string(out, key);
    out.push_back(':');
    append_json_string(out, value);
  }
  out += "}}";
}

// The same text built through the JSON library, whose error names the first byte that is not
// UTF-8.
Result<std::string> runs_to_json_by_tree(const std::vector<TextRun>& runs) {
  OJson list = OJson::array();
  for (const auto& run : runs) {
    OJson marks = OJson::array();
    for (const auto& mark : run.marks) {
      OJson m = OJson::object();
      m["mark_type"] = mark_type_name(mark.mark_type);
      m["start"] = mark.start;
      m["end"] = mark.end;
      m["attributes"] = mark.attributes ? OJson(*mark.attributes) : OJson(nullptr);
      marks.push_back(std::move(m));
    }
    OJson r = OJson::object();
    r["text"] = run.text;
    r["marks"] = std::move(marks);
    list.push_back(std::move(r));
  }
  try {
    return list.dump(-1, ' ', false, OJson::error_handler_t::strict);
  } catch (const OJson::exception& e) {
    return err(e.what());
  }
}

}  // namespace

Result<std::string> runs_to_json(const std::vector<TextRun>& runs) {
  if (!all_utf8(runs)) return runs_to_json_by_tree(runs);
  return valid_runs_to_json(runs);
}

// Written directly: a book's store writes every paragraph through here, and building a tree
// of each first costs more than the insert.
std::string valid_runs_to_json(const std::vector<TextRun>& runs) {
  std::size_t size = 2;
  for (const auto& run : runs) size += run.text.size() + 24 + 96 * run.marks.size();
  std::string out;
  out.reserve(size);
  out.push_back('[');
  for (std::size_t r = 0; r < runs.size(); ++r) {
    if (r > 0) out.push_back(',');
    out += "{\"text\":";
    append_json_string(out, runs[r].text);
    out += ",\"marks\":[";
    for (std::size_t m = 0; m < runs[r].marks.size(); ++m) {
      if (m > 0) out.push_back(',');
      append_mark(out, runs[r].marks[m]);
    }
    out += "]}";
  }
  out.push_back(']');
  return out;
}

Result<std::vector<TextRun>> runs_from_json(std::string_view text) {
  TreeBuilder builder;
  if (!Json::sax_parse(text, &builder, Json::input_format_t::json, true, false)) {
    return err(builder.error());
  }
  return json_decode::Decoder<std::vector<TextRun>>::decode(builder.take_root());
}

}  // namespace quillspire_lib::irp
