// The AI commands.
#include "ai/ai_commands.h"

#include "lib/not_available.h"

namespace quillspire_lib::commands {

Result<std::string> summarize_note(AppHandle&, int32_t) {
  return not_available("summarize_note");
}
Result<std::string> generate_questions(AppHandle&, int32_t) {
  return not_available("generate_questions");
}
Result<std::string> expand_note(AppHandle&, int32_t) {
  return not_available("expand_note");
}
Result<std::string> get_ai_suggestion(AppHandle&, int32_t) {
  return not_available("get_ai_suggestion");
}
Result<std::string> call_ai_assistant(AppHandle&, AIRequest) {
  return not_available("call_ai_assistant");
}
Result<std::string> explain_text(AppHandle&, std::string, int32_t, uint64_t) {
  return not_available("explain_text");
}
Result<std::string> chat_with_ai(AppHandle&, std::string, int32_t, uint64_t,
                                 std::optional<std::vector<ChatMessage>>) {
  return not_available("chat_with_ai");
}

}  // namespace quillspire_lib::commands
