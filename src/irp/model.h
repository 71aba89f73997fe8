// The document model of a stored book: chapters, blocks and styled text runs.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quillspire_lib::irp {

enum class MarkType { Bold, Italic, Link, Code, Underline, Strikethrough };

struct TextMark {
  MarkType mark_type = MarkType::Bold;
  uint64_t start = 0;
  uint64_t end = 0;
  std::optional<std::map<std::string, std::string>> attributes;
};

struct TextRun {
  std::string text;
  std::vector<TextMark> marks;
};

// Whether a block's runs are checked for UTF-8 before they are written: a caller whose runs
// are known valid (made of text checked or decoded whole) says so and skips the second walk.
enum class RunsText { Unchecked, ValidUtf8 };

struct Chapter {
  int32_t id = 0;
  int32_t book_id = 0;
  std::string title;
  int32_t chapter_index = 0;
  std::string confidence_level;
  std::optional<std::string> raw_html;
  std::string render_mode;
  std::optional<int32_t> heading_level;
};

struct Block {
  int32_t id = 0;
  int32_t chapter_id = 0;
  int32_t block_index = 0;
  std::string block_type;
  std::vector<TextRun> runs;
};

}  // namespace quillspire_lib::irp
