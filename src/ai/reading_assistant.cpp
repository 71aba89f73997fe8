// Messages of explain_text and chat_with_ai; the texts are the assistant's instructions.
#include "ai/reading_assistant.h"

namespace quillspire_lib {

namespace {

constexpr const char* kExplainSystem =
    "你是一个专业的阅读助手，能够简洁准确地解释文字含义。请用2-3行文字回答。";
constexpr const char* kExplainHead = "请简洁地解释以下词汇或短语的含义（2-3行以内）：\n\n";
constexpr const char* kChatHead =
    "你是一个专业的阅读助手。用户正在阅读一本书的某个章节。\n\n当前章节内容：\n";
constexpr const char* kChatTail =
    "\n\n请严格基于以上章节内容回答用户的问题。如果问题超出章节内容范围，请礼貌地说明。";

// A message is one map with exactly a "role" key and a "content" key.
MessageMap message(const std::string& role, const std::string& content) {
  return {{"role", role}, {"content", content}};
}

// In UTF-8, continuation bytes have the form 10xxxxxx, so masking off the top two bits leaves
// 0x80.
bool is_continuation_byte(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

Messages explain_messages(const std::string& selected_text) {
  return {message("system", kExplainSystem), message("user", kExplainHead + selected_text)};
}

std::string chapter_context(const std::string& chapter_text) {
  // A text of exactly 3000 bytes or fewer is returned whole, with no "..." added.
  if (chapter_text.size() <= kChapterContextBytes) return chapter_text;
  // Steps back while the byte at the cut is a continuation byte. Example: if a three-byte
  // character starts at byte 2999, the cut moves to 2999 and that whole character is left out.
  std::size_t cut = kChapterContextBytes;
  while (cut > 0 && is_continuation_byte(chapter_text[cut])) --cut;
  return chapter_text.substr(0, cut) + "...";
}

Messages chat_messages(const std::string& chapter_text, const std::vector<ChatMessage>& history,
                       const std::string& user_message) {
  Messages messages;
  // The reserve covers the history plus the system message and the question.
  messages.reserve(history.size() + 2);
  // The chapter's system message is always first, and the new question is always last.
  messages.push_back(message("system", kChatHead + chapter_context(chapter_text) + kChatTail));
  for (const auto& turn : history) messages.push_back(message(turn.role, turn.content));
  messages.push_back(message("user", user_message));
  return messages;
}

}  // namespace quillspire_lib
