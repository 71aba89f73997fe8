// JSON forms of the reading-unit records; fields in declaration order, absent values as null.
#include "reading_unit/types.h"

namespace quillspire_lib::reading_unit {

const char* content_type_name(ContentType type) {
  switch (type) {
    case ContentType::Frontmatter:
      return "frontmatter";
    case ContentType::Body:
      return "body";
    case ContentType::Backmatter:
      return "backmatter";
  }
  return "body";
}

const char* merge_decision_name(MergeDecision decision) {
  return decision == MergeDecision::CreateNew ? "createnew" : "merge";
}

namespace {

OJson content_type_json(const std::optional<ContentType>& type) {
  if (!type) return nullptr;
  return content_type_name(*type);
}

}  // namespace

OJson to_json_value(const ReadingUnit& unit) {
  OJson o = OJson::object();
  o["id"] = unit.id;
  o["book_id"] = unit.book_id;
  o["title"] = unit.title;
  o["level"] = unit.level;
  o["parent_id"] = unit.parent_id ? OJson(*unit.parent_id) : OJson(nullptr);
  o["segment_ids"] = unit.segment_ids;
  o["start_block_id"] = unit.start_block_id;
  o["end_block_id"] = unit.end_block_id;
  o["source"] = unit.source;
  o["content_type"] = content_type_json(unit.content_type);
  if (unit.summary) {
    OJson s = OJson::object();
    s["text"] = unit.summary->text;
    s["generated_at"] = unit.summary->generated_at;
    s["model"] = unit.summary->model;
    o["summary"] = s;
  } else {
    o["summary"] = nullptr;
  }
  return o;
}

OJson to_json_value(const DebugSegmentScore& score) {
  OJson o = OJson::object();
  o["segment_id"] = score.segment_id;
  o["scores"] = score.scores;
  o["weights"] = score.weights;
  o["total_score"] = score.total_score;
  o["decision"] = merge_decision_name(score.decision);
  o["decision_reason"] = score.decision_reason;
  o["fallback"] = score.fallback;
  o["fallback_reason"] = score.fallback_reason ? OJson(*score.fallback_reason) : OJson(nullptr);
  o["content_type"] = content_type_json(score.content_type);
  o["level"] = score.level ? OJson(*score.level) : OJson(nullptr);
  return o;
}

}  // namespace quillspire_lib::reading_unit
