// Records of a book's segmentation into reading units and of the scoring trace of each
// candidate segment, as read from the tables reading_units and debug_segment_scores, with the
// field tables of their JSON forms (fields in declaration order, absent values as null).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/json.h"
#include "base/records_json.h"

namespace quillspire_lib::reading_unit {

// Where a unit's content sits in the book. Both records hold it as optional; content_type_name
// sends it by name, and an unset value is sent as null.
enum class ContentType { Frontmatter, Body, Backmatter };
// The outcome recorded for a candidate segment in DebugSegmentScore. Through to_json_value it is
// sent as "merge" or "createnew", never as a number.
enum class MergeDecision { Merge, CreateNew };

// A unit's generated summary, nested in ReadingUnit's JSON form through its own field table below.
struct Summary {
  std::string text;
  int64_t generated_at = 0;
  std::string model;
};

// One reading unit of a book. parent_id and summary are optional and are sent as null when unset.
struct ReadingUnit {
  std::string id;
  int32_t book_id = 0;
  std::string title;
  uint32_t level = 0;
  std::optional<std::string> parent_id;
  std::vector<std::string> segment_ids;
  int32_t start_block_id = 0;
  int32_t end_block_id = 0;
  std::string source;
  std::optional<ContentType> content_type;
  std::optional<Summary> summary;
};

// The scoring trace of one candidate segment. scores and weights are std::map, so their JSON
// objects list keys in sorted order whatever order they were filled in.
struct DebugSegmentScore {
  std::string segment_id;
  std::map<std::string, double> scores;
  std::map<std::string, double> weights;
  double total_score = 0.0;
  MergeDecision decision = MergeDecision::Merge;
  std::string decision_reason;
  bool fallback = false;
  std::optional<std::string> fallback_reason;
  std::optional<ContentType> content_type;
  std::optional<uint32_t> level;
};

const char* content_type_name(ContentType type);          // "frontmatter", "body", "backmatter"
const char* merge_decision_name(MergeDecision decision);  // "merge", "createnew"

// The enums are sent by name.
OJson to_json_value(ContentType type);
OJson to_json_value(MergeDecision decision);

}  // namespace quillspire_lib::reading_unit

namespace quillspire_lib::json_decode {

// A field table pairs each JSON key with a member pointer, and the tuple's order is the order of
// the JSON fields. The JSON form carries only the members listed here, so a member added to the
// struct needs its Field added too.
template <>
struct RecordFields<reading_unit::Summary> {
  using R = reading_unit::Summary;
  static constexpr std::string_view name = "Summary";
  static constexpr auto fields = std::make_tuple(
      Field<R, std::string>{"text", &R::text}, Field<R, int64_t>{"generated_at", &R::generated_at},
      Field<R, std::string>{"model", &R::model});
};

template <>
struct RecordFields<reading_unit::ReadingUnit> {
  using R = reading_unit::ReadingUnit;
  static constexpr std::string_view name = "ReadingUnit";
  // content_type goes through the enum's name and summary through the Summary table above; either
  // one becomes null when unset.
  static constexpr auto fields = std::make_tuple(
      Field<R, std::string>{"id", &R::id}, Field<R, int32_t>{"book_id", &R::book_id},
      Field<R, std::string>{"title", &R::title}, Field<R, uint32_t>{"level", &R::level},
      Field<R, std::optional<std::string>>{"parent_id", &R::parent_id},
      Field<R, std::vector<std::string>>{"segment_ids", &R::segment_ids},
      Field<R, int32_t>{"start_block_id", &R::start_block_id},
      Field<R, int32_t>{"end_block_id", &R::end_block_id},
      Field<R, std::string>{"source", &R::source},
      Field<R, std::optional<reading_unit::ContentType>>{"content_type", &R::content_type},
      Field<R, std::optional<reading_unit::Summary>>{"summary", &R::summary});
};

template <>
struct RecordFields<reading_unit::DebugSegmentScore> {
  using R = reading_unit::DebugSegmentScore;
  static constexpr std::string_view name = "DebugSegmentScore";
  // decision is not optional, so it is always present as "merge" or "createnew", while
  // fallback_reason, content_type and level may be null.
  static constexpr auto fields = std::make_tuple(
      Field<R, std::string>{"segment_id", &R::segment_id},
      Field<R, std::map<std::string, double>>{"scores", &R::scores},
      Field<R, std::map<std::string, double>>{"weights", &R::weights},
      Field<R, double>{"total_score", &R::total_score},
      Field<R, reading_unit::MergeDecision>{"decision", &R::decision},
      Field<R, std::string>{"decision_reason", &R::decision_reason},
      Field<R, bool>{"fallback", &R::fallback},
      Field<R, std::optional<std::string>>{"fallback_reason", &R::fallback_reason},
      Field<R, std::optional<reading_unit::ContentType>>{"content_type", &R::content_type},
      Field<R, std::optional<uint32_t>>{"level", &R::level});
};

}  // namespace quillspire_lib::json_decode
