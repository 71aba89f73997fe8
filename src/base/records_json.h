// JSON forms of the command records: one field table per record (`RecordFields<R>`, the JSON
// keys in field order) serves both directions. Sent records are encoded with every field in
// field order (absent optionals as null, left out only where the table says so); received ones are
// decoded strictly through the same table (json_decode.h).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/json.h"
#include "base/json_decode.h"
#include "base/records.h"

namespace quillspire_lib::json_decode {

// Every non-optional member is required. Decoding an object without "title", for example, fails
// with "missing field `title`", while "cover_image" may be absent or null. The array form must
// have exactly five elements in this order.
template <>
struct RecordFields<Book> {
  using R = Book;
  // Used in error messages as "struct Book".
  static constexpr std::string_view name = "Book";
  static constexpr auto fields =
      std::make_tuple(Field<R, int32_t>{"id", &R::id}, Field<R, std::string>{"title", &R::title},
                      Field<R, std::string>{"author", &R::author},
                      Field<R, std::optional<std::string>>{"cover_image", &R::cover_image},
                      Field<R, int32_t>{"progress", &R::progress});
};

template <>
struct RecordFields<ChapterInfo> {
  using R = ChapterInfo;
  static constexpr std::string_view name = "ChapterInfo";
  // `id` is a `std::string` member, so a received `ChapterInfo` needs the id as a JSON string. A
  // JSON integer there is refused, since nothing is converted between JSON kinds.
  static constexpr auto fields = std::make_tuple(
      Field<R, std::string>{"title", &R::title}, Field<R, std::string>{"id", &R::id},
      Field<R, std::optional<int32_t>>{"heading_level", &R::heading_level});
};

template <>
struct RecordFields<ChapterContentResponse> {
  using R = ChapterContentResponse;
  static constexpr std::string_view name = "ChapterContentResponse";
  // Both fields are required strings.
  static constexpr auto fields =
      std::make_tuple(Field<R, std::string>{"content", &R::content},
                      Field<R, std::string>{"render_mode", &R::render_mode});
};

template <>
struct RecordFields<ReadingProgress> {
  using R = ReadingProgress;
  static constexpr std::string_view name = "ReadingProgress";
  // Both positions are required, and each must be a JSON integer that fits `int32_t`.
  static constexpr auto fields =
      std::make_tuple(Field<R, int32_t>{"chapter_index", &R::chapter_index},
                      Field<R, int32_t>{"scroll_offset", &R::scroll_offset});
};

// Tag and Category share this one.
template <>
struct RecordFields<Tag> {
  using R = Tag;
  static constexpr std::string_view name = "Tag";
  // Serves `Category` as well, since it is the same type. Only "color" may be absent or null.
  static constexpr auto fields =
      std::make_tuple(Field<R, int32_t>{"id", &R::id}, Field<R, std::string>{"name", &R::name},
                      Field<R, std::optional<std::string>>{"color", &R::color});
};

template <>
struct RecordFields<Note> {
  using R = Note;
  static constexpr std::string_view name = "Note";
  // "tags" is a plain vector, so it is required when decoding, even an empty one. "unreadable"
  // carries `true`, which only changes encoding; when decoding it is optional like the other
  // optional members.
  static constexpr auto fields = std::make_tuple(
      Field<R, int32_t>{"id", &R::id}, Field<R, std::string>{"title", &R::title},
      Field<R, std::optional<std::string>>{"content", &R::content},
      Field<R, std::optional<int32_t>>{"category_id", &R::category_id},
      Field<R, std::optional<std::string>>{"category_name", &R::category_name},
      Field<R, std::optional<int32_t>>{"book_id", &R::book_id},
      Field<R, std::optional<int32_t>>{"chapter_index", &R::chapter_index},
      Field<R, std::optional<std::string>>{"highlighted_text", &R::highlighted_text},
      Field<R, std::optional<std::string>>{"annotation_type", &R::annotation_type},
      Field<R, std::vector<Tag>>{"tags", &R::tags},
      Field<R, std::string>{"created_at", &R::created_at},
      Field<R, std::string>{"updated_at", &R::updated_at},
      Field<R, std::optional<std::string>>{"deleted_at", &R::deleted_at},
      Field<R, std::optional<std::string>, true>{"unreadable", &R::unreadable});
};

template <>
struct RecordFields<TagStatistics> {
  using R = TagStatistics;
  static constexpr std::string_view name = "TagStatistics";
  // All three fields are required.
  static constexpr auto fields = std::make_tuple(Field<R, int32_t>{"tag_id", &R::tag_id},
                                                 Field<R, std::string>{"tag_name", &R::tag_name},
                                                 Field<R, int32_t>{"note_count", &R::note_count});
};

template <>
struct RecordFields<CategoryStatistics> {
  using R = CategoryStatistics;
  static constexpr std::string_view name = "CategoryStatistics";
  // Both identifying fields are optional, so a row without a category, such as {"note_count":3},
  // still decodes, and encodes with two nulls.
  static constexpr auto fields =
      std::make_tuple(Field<R, std::optional<int32_t>>{"category_id", &R::category_id},
                      Field<R, std::optional<std::string>>{"category_name", &R::category_name},
                      Field<R, int32_t>{"note_count", &R::note_count});
};

template <>
struct RecordFields<NoteStatistics> {
  using R = NoteStatistics;
  static constexpr std::string_view name = "NoteStatistics";
  // Decoding `avg_daily_created` and `avg_session_duration_seconds` goes through
  // `Decoder<double>`.
  static constexpr auto fields = std::make_tuple(
      Field<R, int32_t>{"total_notes", &R::total_notes},
      Field<R, int32_t>{"today_created", &R::today_created},
      Field<R, int32_t>{"week_created", &R::week_created},
      Field<R, double>{"avg_daily_created", &R::avg_daily_created},
      Field<R, int64_t>{"total_duration_seconds", &R::total_duration_seconds},
      Field<R, double>{"avg_session_duration_seconds", &R::avg_session_duration_seconds});
};

template <>
struct RecordFields<AIConfig> {
  using R = AIConfig;
  static constexpr std::string_view name = "AIConfig";
  // Both sent and received, so this one table drives both encoding and decoding. Only `api_key`
  // and `base_url` may be absent or null.
  static constexpr auto fields = std::make_tuple(
      Field<R, int32_t>{"id", &R::id}, Field<R, std::string>{"platform", &R::platform},
      Field<R, std::optional<std::string>>{"api_key", &R::api_key},
      Field<R, std::optional<std::string>>{"base_url", &R::base_url},
      Field<R, std::string>{"model", &R::model}, Field<R, double>{"temperature", &R::temperature},
      Field<R, int32_t>{"max_tokens", &R::max_tokens}, Field<R, bool>{"is_active", &R::is_active});
};

template <>
struct RecordFields<AIRequest> {
  using R = AIRequest;
  static constexpr std::string_view name = "AIRequest";
  // The note's content, title and the action are required. The highlight may be absent or null.
  static constexpr auto fields = std::make_tuple(
      Field<R, std::string>{"note_content", &R::note_content},
      Field<R, std::string>{"note_title", &R::note_title},
      Field<R, std::optional<std::string>>{"highlighted_text", &R::highlighted_text},
      Field<R, std::string>{"action", &R::action});
};

template <>
struct RecordFields<ChatMessage> {
  using R = ChatMessage;
  static constexpr std::string_view name = "ChatMessage";
  // Both role and content are required strings.
  static constexpr auto fields = std::make_tuple(Field<R, std::string>{"role", &R::role},
                                                 Field<R, std::string>{"content", &R::content});
};

template <>
struct RecordFields<CreateNoteRequest> {
  using R = CreateNoteRequest;
  static constexpr std::string_view name = "CreateNoteRequest";
  // Only "title" is required. Any other field absent or null stays empty. "tag_ids" must be null
  // or an array whose every element decodes as `int32_t`, and one bad element fails the whole
  // request.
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
  // Only "id" is required. An absent field decodes to an empty optional, the same as a null one.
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
  // Only "query" is required. "limit" and "offset" must be JSON integers within the `int32_t`
  // range when given.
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

// Gives every type that has a field table a `Decoder`. `Decoder<std::vector<Tag>>` and
// `Decoder<std::optional<R>>` then reach records through it, element by element.
template <class R>
requires requires {
  // Only the presence of `name` is tested, which every table above declares.
  RecordFields<R>::name;
}
struct Decoder<R> {
  // Accepts either the object form or the array form handled by `decode_record`.
  static Result<R> decode(const Json& value) { return decode_record<R>(value); }
};

}  // namespace quillspire_lib::json_decode

namespace quillspire_lib {

// A record with a field table: encoded field by field.
template <class R>
concept JsonRecord = requires {
  json_decode::RecordFields<R>::fields;
};

// Scalars and containers.
inline OJson to_json_value(int32_t v) {
  // Each scalar converts to the matching JSON number or boolean.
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
// The same, taking the text instead of copying it (a chapter's content).
inline OJson to_json_value(std::string&& v) {
  return std::move(v);
}
// A value already in JSON form is returned as it is.
inline OJson to_json_value(const OJson& v) {
  return v;
}

// Declared before any is defined, so that each finds the others (a record's records in lists,
// a list of records) whatever namespace the record is in.
template <class T>
OJson to_json_value(const std::optional<T>& v);
template <class T>
OJson to_json_value(const std::vector<T>& list);
template <class T>
OJson to_json_value(const std::map<std::string, T>& map);
// A record given as an rvalue gives up its texts instead of having them copied.
template <class R>
requires JsonRecord<std::remove_cvref_t<R>> OJson to_json_value(R&& record);

template <class T>
OJson to_json_value(const std::optional<T>& v) {
  // An empty optional becomes null. A present one goes to the overload for `T`, so an
  // `std::optional<int32_t>` holding 5 gives 5.
  if (!v) return nullptr;
  return to_json_value(*v);
}

template <class T>
OJson to_json_value(const std::vector<T>& list) {
  // Each element goes through its own overload. For `std::vector<Tag>`, each element binds the
  // record template as `const Tag&`, so its texts are copied.
  OJson out = OJson::array();
  for (const auto& item : list) out.push_back(to_json_value(item));
  return out;
}

// A map with text keys as an object, in the map's key order.
template <class T>
OJson to_json_value(const std::map<std::string, T>& map) {
  OJson out = OJson::object();
  // `std::map` iterates in ascending key order, so the keys are inserted in that order.
  for (const auto& [key, item] : map) out[key] = to_json_value(item);
  return out;
}

// With an lvalue, `R` is a reference type and every member is read through it. With an rvalue,
// each lambda forwards the record only to reach its own member, so separate members can be moved
// without touching one another.
template <class R>
requires JsonRecord<std::remove_cvref_t<R>> OJson to_json_value(R&& record) {
  using Fields = json_decode::RecordFields<std::remove_cvref_t<R>>;
  OJson out = OJson::object();
  // Room for every field first: the object's vector copies its entries when it grows.
  out.get_ref<OJson::object_t&>().reserve(
      std::tuple_size_v<std::decay_t<decltype(Fields::fields)>>);
  // `std::apply` expands the field tuple into a pack. The comma fold then runs one lambda per
  // field in table order, which is the insertion order of the keys.
  std::apply(
      [&](const auto&... field) {
        (
            [&] {
              // For an rvalue record this binds an rvalue member, so a plain string member is
              // taken by the `std::string&&` overload. Other member types go to their `const`
              // overloads and are copied.
              auto&& value = std::forward<R>(record).*(field.member);
              // Checked at compile time. Only a field flagged `OmitWhenAbsent`, `Note`'s
              // `unreadable`, is skipped while empty. For every other field the check is not
              // compiled, and an empty optional becomes null.
              if constexpr (std::decay_t<decltype(field)>::omit_when_absent) {
                if (!value) return;
              }
              // The table's key is copied into an owning string for the object's key.
              out[std::string(field.key)] = to_json_value(std::forward<decltype(value)>(value));
            }(),
            ...);
      },
      Fields::fields);
  return out;
}

}  // namespace quillspire_lib
