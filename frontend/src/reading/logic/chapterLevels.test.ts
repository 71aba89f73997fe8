// Heading levels from titles, table-of-contents parents and the next-chapter rule.
import { describe, expect, it } from "vitest";
import type { ReaderChapter } from "../../core/types";
import {
  chapterHeadingLevel,
  hasOwnText,
  headingId,
  mayBeEmptyParent,
  nextChapterIndex,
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
  it("leads to the chapter after, a part included; none at the end", () => {
    const chapters = book("第一章", "第一节", "第二节", "第二章", "第一节");
    expect(nextChapterIndex(chapters, 2)).toBe(3);
    expect(nextChapterIndex(chapters, 4)).toBeNull();
  });
});

describe("parts that may hold no text of their own", () => {
  it("are the chapters grouping deeper ones, by title or by the core's level", () => {
    const chapters = [
      ...book("第一章", "第一节", "第二章"),
      chapter("Part Two", 1),
      chapter("Intro", 2),
      chapter("Notes", 2),
    ];
    expect(chapters.map((_, i) => mayBeEmptyParent(chapters, i))).toEqual([
      true,
      false,
      false,
      true,
      false,
      false,
    ]);
  });

  it.each<[string, string, string, boolean]>([
    ["nothing", "", "第二章 发展", false],
    ["its title alone", "<h1>第二章 发展</h1>", "第二章 发展", false],
    ["its title in other white space", "<h2>Part\n  Two</h2>\n<p> </p>", "Part Two", false],
    [
      "a paragraph under the title",
      "<h1>第二章 发展</h1><p>本章讲述发展。</p>",
      "第二章 发展",
      true,
    ],
    ["text without a title", "<p>Once upon a time</p>", "Chapter 1", true],
  ])("hold text: %s", (_, content, title, expected) => {
    expect(hasOwnText(content, title)).toBe(expected);
  });
});

describe("table of contents", () => {
  it("gives each entry its level", () => {
    expect(tocLevels(book("第一章", "第一节", "1.1 a", "第二节", "第二章"))).toEqual([
      1, 2, 3, 2, 1,
    ]);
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
