// The prompt of a note for each action.
#include "ai/note_prompt.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using quillspire_lib::build_prompt;

// Actions are matched exactly, so a different letter case, an empty action or a padded action gets
// the generic analysis prompt. That prompt ends after the content and drops the highlight even
// when one is given. A known action adds the highlight line whenever a highlight is present, even
// an empty one.
TEST(BuildPromptTest, HeadTitleContentAndHighlight) {
  struct Case {
    std::string action;
    std::optional<std::string> highlight;
    std::string prompt;
  };
  const std::vector<Case> cases = {
      {"summarize", std::nullopt, "请总结以下笔记的要点：\n\n标题：T\n\n内容：C\n\n"},
      {"summarize", "H", "请总结以下笔记的要点：\n\n标题：T\n\n内容：C\n\n高亮文本：H"},
      {"summarize", "", "请总结以下笔记的要点：\n\n标题：T\n\n内容：C\n\n高亮文本："},
      {"questions", std::nullopt,
       "基于以下笔记内容，生成 3-5 个深入思考的问题：\n\n标题：T\n\n内容：C\n\n"},
      {"expand", "H",
       "请扩展以下笔记内容，提供更详细的解释或相关背景：\n\n标题：T\n\n内容：C\n\n高亮文本：H"},
      {"suggestions", std::nullopt,
       "针对以下笔记，提供相关的学习建议或行动建议：\n\n标题：T\n\n内容：C\n\n"},
      {"Summarize", "H", "请分析以下笔记：\n\n标题：T\n\n内容：C"},
      {"", std::nullopt, "请分析以下笔记：\n\n标题：T\n\n内容：C"},
      {" expand", "H", "请分析以下笔记：\n\n标题：T\n\n内容：C"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(build_prompt(c.action, "T", "C", c.highlight), c.prompt) << c.action;
  }
}

}  // namespace
