// The seven AI commands. Each runs as a task on the runtime's worker thread, which it holds
// for the whole request: database work, then one blocking call to the service.
#include "ai/ai_commands.h"

#include "ai/ai_config_store.h"
#include "ai/llm_client.h"
#include "ai/note_assistant.h"
#include "ai/reading_assistant.h"
#include "db/paths.h"
#include "notes/note_key.h"
#include "notes/note_store.h"
#include "parser/chapter_plain_text.h"

namespace quillspire_lib::commands {

namespace {

Result<std::string> assist_with_note(AppHandle& app, int32_t note_id, const char* action) {
  QS_TRY(connection, open_library(app));
  QS_TRY(key, get_encryption_key(app, connection));
  QS_TRY(note, get_note_by_id_with_decrypt(connection, note_id, key));
  // A note whose text cannot be read is not sent as if it had none.
  if (note.unreadable) return err(*note.unreadable);
  const AIRequest request{note.content.value_or(std::string{}), note.title, note.highlighted_text,
                          action};
  return quillspire_lib::call_ai_assistant(app, request, ai_request_limits(app));
}

}  // namespace

http::Limits ai_request_limits(const AppHandle& app) {
  const auto held = app.try_state<http::Limits>();
  return held ? *held : http::Limits{};
}

Result<std::string> summarize_note(AppHandle& app, int32_t note_id) {
  return assist_with_note(app, note_id, "summarize");
}
Result<std::string> generate_questions(AppHandle& app, int32_t note_id) {
  return assist_with_note(app, note_id, "questions");
}
Result<std::string> expand_note(AppHandle& app, int32_t note_id) {
  return assist_with_note(app, note_id, "expand");
}
Result<std::string> get_ai_suggestion(AppHandle& app, int32_t note_id) {
  return assist_with_note(app, note_id, "suggestions");
}

Result<std::string> call_ai_assistant(AppHandle& app, AIRequest request) {
  return quillspire_lib::call_ai_assistant(app, request, ai_request_limits(app));
}

// bookId and chapterIndex are taken (and so checked) by the dispatcher, not used here.
Result<std::string> explain_text(AppHandle& app, std::string selected_text, int32_t, uint64_t) {
  QS_TRY(connection, open_library(app));
  QS_TRY(key, get_encryption_key(app, connection));
  QS_TRY(config, get_active_ai_config(connection, key));
  return call_llm_api(config, explain_messages(selected_text), ai_request_limits(app));
}

Result<std::string> chat_with_ai(AppHandle& app, std::string user_message, int32_t book_id,
                                 uint64_t chapter_index,
                                 std::optional<std::vector<ChatMessage>> chat_history) {
  QS_TRY(connection, open_library(app));
  QS_TRY(key, get_encryption_key(app, connection));
  // The configuration comes first: without one the book file is never read.
  QS_TRY(config, get_active_ai_config(connection, key));
  auto chapter_text = get_chapter_plain_text(app, book_id, chapter_index);
  if (!chapter_text) return err("获取章节上下文失败: " + chapter_text.error());
  return call_llm_api(
      config,
      chat_messages(chapter_text.value(), chat_history.value_or(std::vector<ChatMessage>{}),
                    user_message),
      ai_request_limits(app));
}

}  // namespace quillspire_lib::commands
