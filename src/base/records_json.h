// JSON forms of the command records: encoders that write every field in field order (absent
// optionals as null, never left out) and the field tables of the received records.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/json.h"
#include "base/json_decode.h"
#include "base/records.h"

namespace quillspire_lib {

// Scalars and containers.
inline OJson to_json_value(int32_t v) {
  return v;
}
inline OJson to_json_value(uint32_t v) {
  return v;
}
inline OJson to_json_value(int64_t v) {
  return v;
}
inline OJson to_json_value(uint64_t v) {
  return v;
}
inline OJson to_json_value(double v) {
  return v;
}
inline OJson to_json_value(bool v) {
  return v;
}
inline OJson to_json_value(const std::string& v) {
  return v;
}
inline OJson to_json_value(const OJson& v) {
  return v;
}

OJson to_json_value(const Book& v);
OJson to_json_value(const ChapterInfo& v);
OJson to_json_value(const ChapterContentResponse& v);
// The same, taking the chapter's text instead of copying it.
OJson to_json_value(ChapterContentResponse&& v);
OJson to_json_value(const ReadingProgress& v);
OJson to_json_value(const Tag& v);
OJson to_json_value(const Note& v);
OJson to_json_value(const TagStatistics& v);
OJson to_json_value(const CategoryStatistics& v);
OJson to_json_value(const NoteStatistics& v);
OJson to_json_value(const AIConfig& v);

template <class T>
OJson to_json_value(const std::optional<T>& v) {
  if (!v) return nullptr;
  return to_json_value(*v);
}

template <class T>
OJson to_json_value(const std::vector<T>& list) {
  OJson out = OJson::array();
  for (const auto& item : list) out.push_back(to_json_value(item));
  return out;
}

}  // namespace quillspire_lib

namespace quillspire_lib::json_decode {

template <>
struct RecordFields<AIConfig> {
  static constexpr std::string_view name = "AIConfig";
  static constexpr auto fields =
      std::make_tuple(Field<AIConfig, int32_t>{"id", &AIConfig::id},
                      Field<AIConfig, std::string>{"platform", &AIConfig::platform},
                      Field<AIConfig, std::optional<std::string>>{"api_key", &AIConfig::api_key},
                      Field<AIConfig, std::optional<std::string>>{"base_url", &AIConfig::base_url},
                      Field<AIConfig, std::string>{"model", &AIConfig::model},
                      Field<AIConfig, double>{"temperature", &AIConfig::temperature},
                      Field<AIConfig, int32_t>{"max_tokens", &AIConfig::max_tokens},
                      Field<AIConfig, bool>{"is_active", &AIConfig::is_active});
};

template <>
struct RecordFields<AIRequest> {
  static constexpr std::string_view name = "AIRequest";
  static constexpr auto fields =
      std::make_tuple(Field<AIRequest, std::string>{"note_content", &AIRequest::note_content},
                      Field<AIRequest, std::string>{"note_title", &AIRequest::note_title},
                      Field<AIRequest, std::optional<std::string>>{"highlighted_text",
                                                                   &AIRequest::highlighted_text},
                      Field<AIRequest, std::string>{"action", &AIRequest::action});
};

template <>
struct RecordFields<ChatMessage> {
  static constexpr std::string_view name = "ChatMessage";
  static constexpr auto fields =
      std::make_tuple(Field<ChatMessage, std::string>{"role", &ChatMessage::role},
                      Field<ChatMessage, std::string>{"content", &ChatMessage::content});
};

template <>
struct RecordFields<CreateNoteRequest> {
  using R = CreateNoteRequest;
  static constexpr std::string_view name = "CreateNoteRequest";
  static constexpr auto fields = std::make_tuple(
      Field<R, std::string>{"title", &R::title},
      Field<R, std::optional<std::string>>{"content", &R::content},
      Field<R, std::optional<int32_t>>{"category_id", &R::category_id},
      Field<R, std::optional<int32_t>>{"book_id", &R::book_id},
      Field<R, std::optional<int32_t>>{"chapter_index", &R::chapter_index},
      Field<R, std::optional<std::string>>{"highlighted_text", &R::highlighted_text},
      Field<R, std::optional<std::string>>{"annotation_type", &R::annotation_type},
      Field<R, std::optional<int32_t>>{"position_start", &R::position_start},
      Field<R, std::optional<int32_t>>{"position_end", &R::position_end},
      Field<R, std::optional<std::vector<int32_t>>>{"tag_ids", &R::tag_ids});
};

template <>
struct RecordFields<UpdateNoteRequest> {
  using R = UpdateNoteRequest;
  static constexpr std::string_view name = "UpdateNoteRequest";
  static constexpr auto fields = std::make_tuple(
      Field<R, int32_t>{"id", &R::id}, Field<R, std::optional<std::string>>{"title", &R::title},
      Field<R, std::optional<std::string>>{"content", &R::content},
      Field<R, std::optional<int32_t>>{"category_id", &R::category_id},
      Field<R, std::optional<std::vector<int32_t>>>{"tag_ids", &R::tag_ids});
};

template <>
struct RecordFields<SearchNotesRequest> {
  using R = SearchNotesRequest;
  static constexpr std::string_view name = "SearchNotesRequest";
  static constexpr auto fields =
      std::make_tuple(Field<R, std::string>{"query", &R::query},
                      Field<R, std::optional<int32_t>>{"category_id", &R::category_id},
                      Field<R, std::optional<int32_t>>{"tag_id", &R::tag_id},
                      Field<R, std::optional<std::vector<int32_t>>>{"tag_ids", &R::tag_ids},
                      Field<R, std::optional<std::string>>{"start_date", &R::start_date},
                      Field<R, std::optional<std::string>>{"end_date", &R::end_date},
                      Field<R, std::optional<std::string>>{"sort_by", &R::sort_by},
                      Field<R, std::optional<std::string>>{"sort_order", &R::sort_order},
                      Field<R, std::optional<int32_t>>{"limit", &R::limit},
                      Field<R, std::optional<int32_t>>{"offset", &R::offset});
};

template <class R>
requires requires {
  RecordFields<R>::name;
}
struct Decoder<R> {
  static Result<R> decode(const Json& value) { return decode_record<R>(value); }
};

}  // namespace quillspire_lib::json_decode
