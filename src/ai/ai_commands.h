// The asynchronous AI commands: note assistant, text explanation, chapter chat.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/app_handle.h"
#include "base/records.h"
#include "base/result.h"

namespace quillspire_lib::commands {

Result<std::string> summarize_note(AppHandle& app, int32_t note_id);
Result<std::string> generate_questions(AppHandle& app, int32_t note_id);
Result<std::string> expand_note(AppHandle& app, int32_t note_id);
Result<std::string> get_ai_suggestion(AppHandle& app, int32_t note_id);
Result<std::string> call_ai_assistant(AppHandle& app, AIRequest request);
Result<std::string> explain_text(AppHandle& app, std::string selected_text, int32_t book_id,
                                 uint64_t chapter_index);
Result<std::string> chat_with_ai(AppHandle& app, std::string user_message, int32_t book_id,
                                 uint64_t chapter_index,
                                 std::optional<std::vector<ChatMessage>> chat_history);

}  // namespace quillspire_lib::commands
