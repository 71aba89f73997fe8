// Encoders of the records the core sends. Field order is the JSON key order.
#include "base/records_json.h"

namespace quillspire_lib {

// Writes keys in field order. Absent optionals become null through the optional overload in
// `records_json.h`.
OJson to_json_value(const Book& v) {
  OJson o = OJson::object();
  o["id"] = v.id;
  o["title"] = v.title;
  o["author"] = v.author;
  o["cover_image"] = to_json_value(v.cover_image);
  o["progress"] = v.progress;
  return o;
}

OJson to_json_value(const ChapterInfo& v) {
  OJson o = OJson::object();
  o["title"] = v.title;
  o["id"] = v.id;
  o["heading_level"] = to_json_value(v.heading_level);
  return o;
}

OJson to_json_value(const ChapterContentResponse& v) {
  // Copies the record and hands the copy to the rvalue overload, so there is one encoding path for
  // both.
  return to_json_value(ChapterContentResponse(v));
}

// Moves both strings out of `v`, which is left holding moved-from strings. A chapter's content is
// not copied.
OJson to_json_value(ChapterContentResponse&& v) {
  OJson o = OJson::object();
  // Room for both fields first: the object's vector copies its entries when it grows.
  o.get_ref<OJson::object_t&>().reserve(2);
  o["content"] = std::move(v.content);
  o["render_mode"] = std::move(v.render_mode);
  return o;
}

OJson to_json_value(const ReadingProgress& v) {
  OJson o = OJson::object();
  o["chapter_index"] = v.chapter_index;
  o["scroll_offset"] = v.scroll_offset;
  return o;
}

// `Category` is the same type, so categories are written with the same keys: "id", "name" and
// "color".
OJson to_json_value(const Tag& v) {
  OJson o = OJson::object();
  o["id"] = v.id;
  o["name"] = v.name;
  o["color"] = to_json_value(v.color);
  return o;
}

// Tags become an array of `Tag` objects through the vector overload. Unlike the other optionals,
// an absent `unreadable` is left out rather than written as null, matching
// `append_note_after_tags`.
OJson to_json_value(const Note& v) {
  OJson o = OJson::object();
  o["id"] = v.id;
  o["title"] = v.title;
  o["content"] = to_json_value(v.content);
  o["category_id"] = to_json_value(v.category_id);
  o["category_name"] = to_json_value(v.category_name);
  o["book_id"] = to_json_value(v.book_id);
  o["chapter_index"] = to_json_value(v.chapter_index);
  o["highlighted_text"] = to_json_value(v.highlighted_text);
  o["annotation_type"] = to_json_value(v.annotation_type);
  o["tags"] = to_json_value(v.tags);
  o["created_at"] = v.created_at;
  o["updated_at"] = v.updated_at;
  o["deleted_at"] = to_json_value(v.deleted_at);
  if (v.unreadable) o["unreadable"] = *v.unreadable;
  return o;
}

OJson to_json_value(const TagStatistics& v) {
  OJson o = OJson::object();
  o["tag_id"] = v.tag_id;
  o["tag_name"] = v.tag_name;
  o["note_count"] = v.note_count;
  return o;
}

OJson to_json_value(const CategoryStatistics& v) {
  OJson o = OJson::object();
  o["category_id"] = to_json_value(v.category_id);
  o["category_name"] = to_json_value(v.category_name);
  o["note_count"] = v.note_count;
  return o;
}

// The two averages are stored as floating point. `total_duration_seconds` is stored as a 64-bit
// integer, so large totals are not narrowed.
OJson to_json_value(const NoteStatistics& v) {
  OJson o = OJson::object();
  o["total_notes"] = v.total_notes;
  o["today_created"] = v.today_created;
  o["week_created"] = v.week_created;
  o["avg_daily_created"] = v.avg_daily_created;
  o["total_duration_seconds"] = v.total_duration_seconds;
  o["avg_session_duration_seconds"] = v.avg_session_duration_seconds;
  return o;
}

// Absent `api_key` and `base_url` are written as null. The temperature is written as a double and
// `is_active` as a boolean.
OJson to_json_value(const AIConfig& v) {
  OJson o = OJson::object();
  o["id"] = v.id;
  o["platform"] = v.platform;
  o["api_key"] = to_json_value(v.api_key);
  o["base_url"] = to_json_value(v.base_url);
  o["model"] = v.model;
  o["temperature"] = v.temperature;
  o["max_tokens"] = v.max_tokens;
  o["is_active"] = v.is_active;
  return o;
}

}  // namespace quillspire_lib
