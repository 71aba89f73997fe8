// The messages of the explanation and of the chapter chat, and the chapter's 3000-byte cut.
#include "ai/reading_assistant.h"

#include <gtest/gtest.h>

namespace {

using namespace quillspire_lib;

// Concatenates `unit` `times` times; zero times gives an empty string.
std::string repeat(const std::string& unit, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += unit;
  return out;
}

// A text over 3000 bytes is cut back to the last whole UTF-8 character that fits and gets "...".
// For "a" plus 1000 three-byte characters (3001 bytes), 1 + 3·999 = 2998 bytes fit and the next
// character would end at 3001, so 999 are kept. For "ab" plus 750 four-byte characters, 2 + 4·749
// = 2998. The 3003 bound is 3000 bytes plus the three dots.
TEST(ReadingAssistantTest, ChapterContextIsCutAtACharacterBoundary) {
  struct Case {
    const char* why;
    std::string text;
    std::string context;
  };
  const Case cases[] = {
      {"exactly 3000 bytes stays whole", std::string(3000, 'a'), std::string(3000, 'a')},
      {"3001 bytes lose the last", std::string(3001, 'a'), std::string(3000, 'a') + "..."},
      {"three-byte characters: the 1000th is the last", repeat("字", 1001),
       repeat("字", 1000) + "..."},
      {"byte 3000 inside a character: cut before it", "a" + repeat("字", 1000),
       "a" + repeat("字", 999) + "..."},
      {"four-byte characters", "ab" + repeat("😀", 750), "ab" + repeat("😀", 749) + "..."},
      {"empty", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(chapter_context(c.text), c.context) << c.why;
    EXPECT_LE(chapter_context(c.text).size(), 3003u) << c.why;
  }
}

// The chapter goes into the system message. History entries pass through in order with their roles
// and contents unchanged, even an unknown role with empty content. The question comes last as a
// user message.
TEST(ReadingAssistantTest, ChatPutsTheChapterFirstThenTheHistoryThenTheQuestion) {
  const Messages messages =
      chat_messages("正文", {{"user", "q1"}, {"assistant", "a1"}, {"narrator", ""}}, "问题");
  const Messages expected = {
      {{"role", "system"},
       {"content",
        "你是一个专业的阅读助手。用户正在阅读一本书的某个章节。\n\n当前章节内容：\n正文\n\n"
        "请严格基于以上章节内容回答用户的问题。如果问题超出章节内容范围，请礼貌地说明。"}},
      {{"role", "user"}, {"content", "q1"}},
      {{"role", "assistant"}, {"content", "a1"}},
      {{"role", "narrator"}, {"content", ""}},
      {{"role", "user"}, {"content", "问题"}},
  };
  EXPECT_EQ(messages, expected);
}

// The selection keeps its surrounding spaces and line break; nothing is trimmed.
TEST(ReadingAssistantTest, ExplanationSendsTheSelectionUnchanged) {
  const Messages expected = {
      {{"role", "system"},
       {"content", "你是一个专业的阅读助手，能够简洁准确地解释文字含义。请用2-3行文字回答。"}},
      {{"role", "user"}, {"content", "请简洁地解释以下词汇或短语的含义（2-3行以内）：\n\n  x \n"}},
  };
  EXPECT_EQ(explain_messages("  x \n"), expected);
}

}  // namespace
