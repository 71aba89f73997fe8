// The display names of the built-in categories per language; every other name as stored.
import { describe, expect, it } from "vitest";
import { translateCategoryName } from "./categoryNames";

describe("translateCategoryName", () => {
  it.each([
    ["概念", "en", "Concept"],
    ["观点", "en", "Opinion"],
    ["疑问", "en", "Question"],
    ["行动", "en", "Action"],
    ["概念", "zh-CN", "概念"],
    ["行动", "zh-CN", "行动"],
    ["读书", "en", "读书"],
    ["Concept", "zh-CN", "Concept"],
    ["概念", "fr", "概念"],
    ["toString", "en", "toString"],
    ["概念", "constructor", "概念"],
  ])("%s in %s is %s", (name, language, shown) => {
    expect(translateCategoryName(name, language)).toBe(shown);
  });
});
