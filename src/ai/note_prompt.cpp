// The prompt heads per action and the labels around the note's fields.
#include "ai/note_prompt.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace quillspire_lib {

namespace {

// Each row pairs an exact action text with the head that starts its prompt; every head ends in the
// title label.
struct ActionHead {
  std::string_view action;
  std::string_view head;
};

// The rows are searched in order, and the first one whose action equals the request's action is
// used.
constexpr std::array kActionHeads{
    ActionHead{"summarize", "请总结以下笔记的要点：\n\n标题："},
    ActionHead{"questions", "基于以下笔记内容，生成 3-5 个深入思考的问题：\n\n标题："},
    ActionHead{"expand", "请扩展以下笔记内容，提供更详细的解释或相关背景：\n\n标题："},
    ActionHead{"suggestions", "针对以下笔记，提供相关的学习建议或行动建议：\n\n标题："},
};

constexpr std::string_view kGeneralHead = "请分析以下笔记：\n\n标题：";
constexpr std::string_view kContentLabel = "\n\n内容：";
constexpr std::string_view kHighlightLabel = "高亮文本：";
}  // namespace

std::string build_prompt(const std::string& action, const std::string& title,
                         const std::string& content,
                         const std::optional<std::string>& highlighted_text) {
  const auto* found = std::find_if(kActionHeads.begin(), kActionHeads.end(),
                                   [&](const ActionHead& entry) { return entry.action == action; });
  // For an unknown action there is no trailing blank line, and the highlighted text is ignored.
  if (found == kActionHeads.end()) {
    return std::string(kGeneralHead) + title + std::string(kContentLabel) + content;
  }
  // Example: action "summarize", title "T", content "C" and no highlight give the head, then
  // "T\n\n内容：C\n\n".
  std::string prompt =
      std::string(found->head) + title + std::string(kContentLabel) + content + "\n\n";
  if (highlighted_text) prompt += std::string(kHighlightLabel) + *highlighted_text;
  return prompt;
}

}  // namespace quillspire_lib
