// The records that cross the command interface between the front end and the core. Plain
// value types: each owns its texts and lists and refers to no row or connection.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quillspire_lib {

// Sent by the core.
struct Book {
  int32_t id = 0;
  std::string title;
  std::string author;
  std::optional<std::string> cover_image;
  int32_t progress = 0;
};

struct ChapterInfo {
  std::string title;
  std::string id;  // the chapter's integer id in decimal, sent as a JSON string
  std::optional<int32_t> heading_level;
};

struct ChapterContentResponse {
  std::string content;
  std::string render_mode;
};

struct ReadingProgress {
  int32_t chapter_index = 0;
  int32_t scroll_offset = 0;
};

// Tag and Category share one layout and one encoding.
struct Tag {
  int32_t id = 0;
  std::string name;
  std::optional<std::string> color;
};
using Category = Tag;

struct Note {
  int32_t id = 0;
  std::string title;
  std::optional<std::string> content;
  std::optional<int32_t> category_id;
  std::optional<std::string> category_name;
  std::optional<int32_t> book_id;
  std::optional<int32_t> chapter_index;
  std::optional<std::string> highlighted_text;
  std::optional<std::string> annotation_type;
  std::vector<Tag> tags;
  std::string created_at;
  std::string updated_at;
  std::optional<std::string> deleted_at;
  // Why content or highlighted_text is absent although the note has one stored: it is
  // encrypted under another key than the library's (or damaged). Sent only when present.
  std::optional<std::string> unreadable;
};

struct TagStatistics {
  int32_t tag_id = 0;
  std::string tag_name;
  int32_t note_count = 0;
};

struct CategoryStatistics {
  std::optional<int32_t> category_id;
  std::optional<std::string> category_name;
  int32_t note_count = 0;
};

struct NoteStatistics {
  int32_t total_notes = 0;
  int32_t today_created = 0;
  int32_t week_created = 0;
  double avg_daily_created = 0.0;
  int64_t total_duration_seconds = 0;
  double avg_session_duration_seconds = 0.0;
};

// Sent and received.
struct AIConfig {
  int32_t id = 0;
  std::string platform;
  std::optional<std::string> api_key;
  std::optional<std::string> base_url;
  std::string model;
  double temperature = 0.0;
  int32_t max_tokens = 0;
  bool is_active = false;
};

// Received only.
struct AIRequest {
  std::string note_content;
  std::string note_title;
  std::optional<std::string> highlighted_text;
  std::string action;
};

struct ChatMessage {
  std::string role;
  std::string content;
};

struct CreateNoteRequest {
  std::string title;
  std::optional<std::string> content;
  std::optional<int32_t> category_id;
  std::optional<int32_t> book_id;
  std::optional<int32_t> chapter_index;
  std::optional<std::string> highlighted_text;
  std::optional<std::string> annotation_type;
  std::optional<int32_t> position_start;
  std::optional<int32_t> position_end;
  std::optional<std::vector<int32_t>> tag_ids;
};

struct UpdateNoteRequest {
  int32_t id = 0;
  std::optional<std::string> title;
  std::optional<std::string> content;
  std::optional<int32_t> category_id;
  std::optional<std::vector<int32_t>> tag_ids;
};

struct SearchNotesRequest {
  std::string query;
  std::optional<int32_t> category_id;
  std::optional<int32_t> tag_id;
  std::optional<std::vector<int32_t>> tag_ids;
  std::optional<std::string> start_date;
  std::optional<std::string> end_date;
  std::optional<std::string> sort_by;
  std::optional<std::string> sort_order;
  std::optional<int32_t> limit;
  std::optional<int32_t> offset;
};

}  // namespace quillspire_lib
