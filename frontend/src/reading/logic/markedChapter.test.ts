// A chapter marked in the page and marked again for new notes: it always shows what marking
// the whole chapter at once shows, and a new list changes only the text nodes whose marks it
// changes.
import { describe, expect, it } from "vitest";
import { MarkedChapter } from "./markedChapter";
import { BOOK_NAME_PREFIX } from "./sanitizeChapter";
import { decorateChapterHtml, type MarkedNote } from "./noteMarks";

const note = (id: number, text: string | null, type = "highlight"): MarkedNote => ({
  id,
  highlighted_text: text,
  annotation_type: type,
});

const CHAPTER = [
  '<p id="one">Miss Woodhouse took tea at Hartfield.</p>',
  '<p id="two">Mr.&nbsp;Knightley took <em>tea</em> and cake, then tea again.</p>',
  '<p id="three">The cake was good; the tea was better.</p>',
].join("\n");

const tea = note(1, "tea");
const cake = note(2, "cake");
const took = note(3, "took tea");

const decorated = (notes: MarkedNote[], title = "View Note") =>
  decorateChapterHtml(CHAPTER, "html", notes, title);

function shown(notes: MarkedNote[]) {
  const target = document.createElement("div");
  const chapter = new MarkedChapter(target, CHAPTER, notes, "View Note");
  return { target, chapter };
}

/** The paragraphs (by id) under which the tree changed while `change` ran. */
function changedParagraphs(target: HTMLElement, change: () => void): string[] {
  const observer = new MutationObserver(() => undefined);
  observer.observe(target, {
    subtree: true,
    childList: true,
    attributes: true,
    characterData: true,
  });
  change();
  const records = observer.takeRecords();
  observer.disconnect();
  const paragraphs = records.map((record) => {
    const node = record.target;
    const element = node instanceof Element ? node : node.parentElement;
    return element?.closest("p")?.id.replace(BOOK_NAME_PREFIX, "") ?? "(the body)";
  });
  return [...new Set(paragraphs)].sort();
}

describe("a chapter marked in the page", () => {
  it.each<[string, MarkedNote[], MarkedNote[], string?]>([
    ["a note added", [cake], [tea, cake]],
    ["a longer note around marks shown", [tea], [took, tea]],
    ["a shorter note inside a mark shown", [took], [tea, took]],
    [
      "a note whose passage crosses a mark's edge",
      [note(4, "cake was")],
      [note(5, "The cake"), note(4, "cake was")],
    ],
    ["a note removed", [tea, cake], [cake]],
    ["a highlight made an underline", [tea, cake], [note(1, "tea", "underline"), cake]],
    ["a second note on the same passage", [tea], [note(6, "tea"), tea]],
    ["two notes on one passage in another order", [note(6, "tea"), tea], [tea, note(6, "tea")]],
    ["a note without a passage", [tea], [note(7, null), tea]],
    ["every note removed", [tea, cake, took], []],
    ["the first notes", [], [took, cake]],
    ["a new mark title", [tea, cake], [tea, cake], "Voir la note"],
  ])("shows the whole chapter's marks after %s", (_, before, after, title = "View Note") => {
    const { target, chapter } = shown(before);
    expect(target.innerHTML).toBe(decorated(before));
    chapter.setNotes(after, title);
    expect(target.innerHTML).toBe(decorated(after, title));
  });

  it.each<[string, MarkedNote[], MarkedNote[], string[]]>([
    ["a Highlight in one paragraph", [tea], [note(8, "Hartfield"), tea], ["one"]],
    ["a note of a passage in two paragraphs", [tea], [cake, tea], ["three", "two"]],
    ["a note removed", [tea, note(8, "Hartfield")], [tea], ["one"]],
    ["the same notes again, a new list", [tea, cake], [{ ...tea }, { ...cake }], []],
    ["a note whose passage is not in the chapter", [tea], [note(9, "Donwell Abbey"), tea], []],
  ])("changes only where the marks change: %s", (_, before, after, paragraphs) => {
    const { target, chapter } = shown(before);
    expect(changedParagraphs(target, () => chapter.setNotes(after, "View Note"))).toEqual(
      paragraphs,
    );
    expect(target.innerHTML).toBe(decorated(after));
  });

  it("keeps the marks of a chapter marked again many times in turn", () => {
    const { target, chapter } = shown([]);
    const lists = [[tea], [cake, tea], [took, cake, tea], [took, tea], [cake], []];
    for (const notes of lists) {
      chapter.setNotes(notes, "View Note");
      expect(target.innerHTML).toBe(decorated(notes));
    }
  });
});
