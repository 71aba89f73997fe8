// The names the reading-unit enums are stored and sent by.
#include "reading_unit/types.h"

namespace quillspire_lib::reading_unit {

// Every enumerator has its own name below, so a value outside the three reaches the fallback.
const char* content_type_name(ContentType type) {
  switch (type) {
    case ContentType::Frontmatter:
      return "frontmatter";
    case ContentType::Body:
      return "body";
    case ContentType::Backmatter:
      return "backmatter";
  }
  // A value outside the three enumerators, such as one cast from an integer, falls through the
  // switch and is named "body".
  return "body";
}

const char* merge_decision_name(MergeDecision decision) {
  // Any value other than CreateNew, Merge included, is named "merge".
  return decision == MergeDecision::CreateNew ? "createnew" : "merge";
}

OJson to_json_value(ContentType type) {
  return content_type_name(type);
}

OJson to_json_value(MergeDecision decision) {
  return merge_decision_name(decision);
}

}  // namespace quillspire_lib::reading_unit
