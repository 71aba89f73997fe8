import { describe, expect, it } from "vitest";
import { translateCategoryName } from "./translateCategoryName";

describe("translateCategoryName", () => {
  it.each([
    ["概念", "en", "Concept"],
    ["观点", "en", "Opinion"],
    ["疑问", "en", "Question"],
    ["行动", "en", "Action"],
    ["概念", "zh-CN", "概念"],
    ["行动", "zh-CN", "行动"],
    // Any other name, and any other language code, gives the stored name.
    ["读书笔记", "en", "读书笔记"],
    ["读书笔记", "zh-CN", "读书笔记"],
    ["Concept", "en", "Concept"],
    ["概念", "zh", "概念"],
    ["概念", "fr", "概念"],
    // Names of the table's own machinery are not categories.
    ["constructor", "en", "constructor"],
    ["概念", "toString", "概念"],
  ])("%s in %s shows as %s", (name, language, shown) => {
    expect(translateCategoryName(name, language)).toBe(shown);
  });
});
