// The asynchronous AI commands: note assistant, text explanation, chapter chat.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ai/http_client.h"
#include "base/app_handle.h"
#include "base/records.h"
#include "base/result.h"

namespace quillspire_lib::commands {

// The time and size limits of every AI command's request: the client's own (10 s to connect,
// 30 s in all, 16 MiB of answer), or those the application holds as its state when it holds
// some (shorter ones in tests).
http::Limits ai_request_limits(const AppHandle& app);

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
