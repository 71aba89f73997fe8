// The conversations of the reading view: the explanation of a selected text, and the chat
// about a chapter whose plain text (shortened to 3000 bytes) sits in the system message.
#pragma once

#include <string>
#include <vector>

#include "ai/wire_formats.h"
#include "base/records.h"

namespace quillspire_lib {

inline constexpr std::size_t kChapterContextBytes = 3000;

Messages explain_messages(const std::string& selected_text);

// At most 3000 bytes of the text followed by "..." when it is longer; the cut falls on a
// character boundary, so the context stays valid UTF-8.
std::string chapter_context(const std::string& chapter_text);

// The system message with the chapter's context, the history in its order, the question.
Messages chat_messages(const std::string& chapter_text, const std::vector<ChatMessage>& history,
                       const std::string& user_message);

}  // namespace quillspire_lib
