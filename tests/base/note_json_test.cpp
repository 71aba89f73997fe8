// The note list writer gives the very bytes of the notes' JSON documents written compactly,
// and its text stands for the list wherever an answer is written.
#include <gtest/gtest.h>

#include "base/json_string.h"
#include "base/note_json.h"
#include "base/records_json.h"

namespace quillspire_test {
namespace {

using namespace quillspire_lib;

// Builds three notes covering the writer's edge cases: one with every field set, one left at its
// defaults, and one with malformed bytes. The full note has the int32 maximum as id and the
// minimum as chapter_index, plus quotes, backslashes, control bytes and characters outside the
// BMP.
std::vector<Note> sample_notes() {
  Note full;
  full.id = 2147483647;
  full.title = "标题 \"quoted\" \\ back\tslash\n€𝄞";
  full.content = std::string("控制\x01\x1f\x7f字符 \b\f\r", 14);
  full.category_id = -5;
  full.category_name = "观点";
  full.book_id = 0;
  full.chapter_index = -2147483647 - 1;
  full.highlighted_text = "</script><!-- \u2028 \u2029";
  full.annotation_type = "underline";
  full.tags = {{1, "重要", "#EF4444"}, {2, "", std::nullopt}};
  full.created_at = "2024-01-02 03:04:05";
  full.updated_at = "";
  full.deleted_at = "2024-05-06 07:08:09";
  full.unreadable = "解密失败: 另一把密钥";

  Note empty;  // every optional absent, no tags
  Note malformed;
  malformed.id = 7;
  malformed.title = "bad \xff\xfe byte";
  // The explicit length 12 keeps the NUL byte and the text after it. The const char* constructor
  // alone would stop at the NUL.
  malformed.content = std::string("nul \0 inside", 12);
  // The tag name is a lone lead byte, and the color is a three-byte lead followed by only one
  // continuation byte.
  malformed.tags = {{3, "\xc3", "\xe2\x82"}};
  return {full, empty, malformed};
}

// Covers the empty list, each sample note on its own, and all three together. For each one,
// appending note_list_json's value must give exactly the bytes that to_text writes for the
// ordinary to_json_value document. Starting lists from {{}} makes the empty list the first case.
TEST(NoteJson, ListTextIsTheDocumentsCompactText) {
  const std::vector<Note> notes = sample_notes();
  std::vector<std::vector<Note>> lists = {{}};
  for (const Note& note : notes) lists.push_back({note});
  lists.push_back(notes);
  for (const auto& list : lists) {
    std::string written;
    append_json_value(written, note_list_json(list));
    EXPECT_EQ(written, to_text(to_json_value(list)));
  }
}

TEST(NoteJson, WrittenTextReadsBackAndNestsInAnAnswer) {
  const std::vector<Note> notes = sample_notes();
  const OJson list = note_list_json(notes);
  // is_written_json must recognise the note list's value and reject an arbitrary three-byte binary
  // value. read_written_json must give back the parsed compact document.
  EXPECT_TRUE(is_written_json(list));
  EXPECT_FALSE(is_written_json(OJson::binary({1, 2, 3})));
  EXPECT_EQ(read_written_json(list), OJson::parse(to_text(to_json_value(notes))));

  // Placing the list under "ok" beside another member checks that append_json_value splices the
  // list's text in place inside an answer object.
  OJson line = OJson::object();
  line["id"] = 4;
  line["ok"] = list;
  std::string written;
  append_json_value(written, line);
  EXPECT_EQ(written, R"({"id":4,"ok":)" + to_text(to_json_value(notes)) + "}");
}

}  // namespace
}  // namespace quillspire_test
