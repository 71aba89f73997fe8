// Records of a book's segmentation into reading units and of the scoring trace of each
// candidate segment, as read from the tables reading_units and debug_segment_scores.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/json.h"

namespace quillspire_lib::reading_unit {

enum class ContentType { Frontmatter, Body, Backmatter };
enum class MergeDecision { Merge, CreateNew };

struct Summary {
  std::string text;
  int64_t generated_at = 0;
  std::string model;
};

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

OJson to_json_value(const ReadingUnit& unit);
OJson to_json_value(const DebugSegmentScore& score);

}  // namespace quillspire_lib::reading_unit
