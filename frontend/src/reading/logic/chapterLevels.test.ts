// Heading levels from titles, table-of-contents parents and the next-chapter rule.
import { describe, expect, it } from "vitest";
import type { ReaderChapter } from "../../core/types";
import {
  chapterHeadingLevel,
  headingId,
  nextChapterIndex,
  tocClickTarget,
  tocLevels,
} from "./chapterLevels";

const chapter = (title: string, headingLevel?: number): ReaderChapter => ({
  id: "1",
  title,
  content: "",
  renderMode: "",
  ...(headingLevel === undefined ? {} : { headingLevel }),
});
const book = (...titles: string[]) => titles.map((title) => chapter(title));

describe("chapter heading level", () => {
  it.each<[string, number]>([
    ["第一章 起", 1],
    ["第12章", 1],
    ["Chapter 3: Away", 1],
    ["chapter  10", 1],
    ["卷三", 1],
    ["第二节 承", 2],
    ["Section 4", 2],
    ["SECTION 4", 2],
    ["3. Methods", 2],
    ["十二、论", 2],
    ["1.2 Sub-part", 3],
    ["10.4.1 Deeper", 3],
    ["(1) First", 3],
    ["（2）第二", 3],
    ["Preface", 1],
    ["Chapter One", 1],
    ["", 1],
  ])("%j ranks at level %i", (title, level) => {
    expect(chapterHeadingLevel(chapter(title))).toBe(level);
  });

  it("takes the core's level before the title's", () => {
    expect(chapterHeadingLevel(chapter("第一章", 4))).toBe(4);
  });
});

describe("next chapter", () => {
  it("skips a part that only groups its sections", () => {
    const chapters = book("第一章", "第一节", "第二节", "第二章", "第一节");
    expect(nextChapterIndex(chapters, 2)).toBe(4);
    expect(nextChapterIndex(chapters, 0)).toBe(1);
    expect(nextChapterIndex(chapters, 4)).toBeNull();
  });

  it("reaches a level-1 title with nothing after it, or none of its sections", () => {
    expect(nextChapterIndex(book("第一节", "第二章"), 0)).toBe(1);
    expect(nextChapterIndex(book("第一章", "第二章", "Notes"), 0)).toBe(1);
  });

  it("counts only titles, never the core's levels", () => {
    const chapters = [chapter("Start"), chapter("第一章", 1), chapter("Intro", 2)];
    expect(nextChapterIndex(chapters, 0)).toBe(1);
  });
});

describe("table of contents", () => {
  it("selects a parent's first child and any other entry itself", () => {
    const levels = tocLevels(book("第一章", "第一节", "1.1 a", "第二节", "第二章"));
    expect(levels).toEqual([1, 2, 3, 2, 1]);
    expect([0, 1, 2, 3, 4].map((i) => tocClickTarget(levels, i))).toEqual([1, 2, 2, 3, 4]);
  });
});

describe("Markdown heading id", () => {
  it.each([
    ["Part One", "heading-part-one"],
    ["  Two\t words ", "heading--two-words-"],
    ["第一章 总则", "heading-第一章-总则"],
  ])("%j becomes %j", (text, id) => {
    expect(headingId(text)).toBe(id);
  });
});
