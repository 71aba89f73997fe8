// Heading levels of a book's chapters, from the core's level or the chapter's title, and the
// rules built on them: which table-of-contents entries are parents, which chapter may be a part
// without text of its own, and where the next-chapter button leads.
import type { ReaderChapter } from "../../core/types";

const LEVEL_1 = /^(第[一二三四五六七八九十百千\d]+章|Chapter\s+\d+|卷[一二三四五六七八九十\d]+)/i;
const LEVEL_2 =
  /^(第[一二三四五六七八九十百千\d]+节|Section\s+\d+|\d+\.|[一二三四五六七八九十]+、)/i;
const LEVEL_3 = /^(\d+\.\d+|[（(]\d+[)）])/i;
// A dotted number (1.2) is a section inside the numbered part before it, so it ranks at
// level 3 even though the level-2 rule ("1.") matches its start too.
const DOTTED = /^\d+\.\d+/;

/** The level that a chapter's title alone gives it: 1 when no rule matches. */
export function titleHeadingLevel(title: string): number {
  if (LEVEL_1.test(title)) return 1;
  if (DOTTED.test(title)) return 3;
  if (LEVEL_2.test(title)) return 2;
  if (LEVEL_3.test(title)) return 3;
  return 1;
}

/** The core's heading level when it has one, else the title's. */
export function chapterHeadingLevel(chapter: Pick<ReaderChapter, "title" | "headingLevel">) {
  return chapter.headingLevel ?? titleHeadingLevel(chapter.title);
}

/**
 * A chapter whose title is a level-1 title with a level-2 title after it, before the next
 * level-1 title: a part that only groups its sections. Only the titles count.
 */
export function isParentChapter(chapters: readonly Pick<ReaderChapter, "title">[], index: number) {
  if (index < 0 || index >= chapters.length || !LEVEL_1.test(chapters[index].title)) return false;
  for (let i = index + 1; i < chapters.length; i++) {
    if (LEVEL_1.test(chapters[i].title)) return false;
    if (LEVEL_2.test(chapters[i].title)) return true;
  }
  return false;
}

/** Where the next-chapter button leads from `current`; null at the end. */
export function nextChapterIndex(chapters: readonly unknown[], current: number): number | null {
  return current + 1 < chapters.length ? current + 1 : null;
}

/**
 * Whether the chapter at `index` groups deeper chapters after it (by its title or its level):
 * such a chapter may hold no text of its own, and is then passed over for its first child.
 */
export function mayBeEmptyParent(chapters: readonly ReaderChapter[], index: number): boolean {
  return isParentChapter(chapters, index) || isTocParent(tocLevels(chapters), index);
}

/** Whether a chapter's content holds text beyond its own title. */
export function hasOwnText(content: string, title: string): boolean {
  const text = content.replace(/<[^>]*>/g, "").replace(/\s+/g, "");
  return text !== "" && text !== title.replace(/\s+/g, "");
}

/** The levels of the table of contents' entries. */
export function tocLevels(chapters: readonly ReaderChapter[]): number[] {
  return chapters.map(chapterHeadingLevel);
}

/** An entry is a parent when the entry right after it lies deeper. */
export function isTocParent(levels: readonly number[], index: number): boolean {
  return index + 1 < levels.length && levels[index + 1] > levels[index];
}

/** The id of a Markdown heading, also formed from a chapter title to scroll to it. */
export function headingId(text: string): string {
  return `heading-${text.replace(/\s+/g, "-").toLowerCase()}`;
}
