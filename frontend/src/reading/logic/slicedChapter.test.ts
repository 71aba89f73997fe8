// A long chapter built in slices comes out as the whole chapter decorated at once (sanitised,
// marked), whatever the notes and whenever they change; it shows its start before the rest
// and tells when it is whole.
import { afterEach, describe, expect, it, vi } from "vitest";
import { decorateChapterHtml, type MarkedNote } from "./noteMarks";
import {
  BUILDING_ATTRIBUTE,
  CHAPTER_BUILT_EVENT,
  isLongChapter,
  LONG_CHAPTER_ELEMENTS,
  MAX_PIECE_ELEMENTS,
  SlicedChapter,
  type Scheduler,
} from "./slicedChapter";

const note = (id: number, text: string, type = "highlight"): MarkedNote => ({
  id,
  highlighted_text: text,
  annotation_type: type,
});

/** Slices run only when the test says so. */
function manualScheduler() {
  const queue: Array<() => void> = [];
  const schedule: Scheduler = (work) => {
    queue.push(work);
    return () => queue.splice(queue.indexOf(work), 1);
  };
  return {
    schedule,
    pending: () => queue.length,
    runOne: () => queue.shift()?.(),
    runAll() {
      for (let guard = 0; queue.length > 0; guard++) {
        if (guard > 100_000) throw new Error("the chapter never finished");
        queue.shift()!();
      }
    },
  };
}

const spans = (from: number, count: number) =>
  Array.from({ length: count }, (_, i) => `<span class="w">word ${from + i}</span>`).join(" ");

// A chapter larger than a piece at every level: one wrapper with many paragraphs, text right
// inside the wrapper, a table, a list, SVG text, a form, and hostile markup along the way.
const CHAPTER = [
  '<h1 id="top">Long chapter</h1>',
  '<div id="root" class="fixed inset-0 z-50">',
  "loose text with tea before the paragraphs",
  ...Array.from({ length: 40 }, (_, p) => `<p>${spans(p * 40, 40)} and tea</p>`),
  "<table><tbody>" +
    Array.from({ length: 300 }, (_, r) => `<tr><td>cell ${r} tea</td><td>${r}</td></tr>`).join("") +
    "</tbody></table>",
  `<ul>${Array.from({ length: 700 }, (_, i) => `<li>item ${i} tea</li>`).join("")}</ul>`,
  '<svg><text>tea in svg</text><rect fill="url(http://evil.test/p#a)"></rect></svg>',
  '<form action="x"><input name="attributes"><label>tea</label></form>',
  "<script>alert(1)</script><style>*{display:none}</style>",
  '<img src="http://evil.test/p.png"><p style="background: url(http://evil.test/b)">tea &amp; milk</p>',
  "trailing tea</div>",
  "<p>after the wrapper: word 1 and tea</p>",
].join("\n");

function build(markup: string, notes: MarkedNote[]) {
  const target = document.createElement("div");
  const scheduler = manualScheduler();
  const chapter = new SlicedChapter(target, markup, notes, "View Note", scheduler.schedule);
  return { target, scheduler, chapter };
}

const decorated = (markup: string, notes: MarkedNote[]) =>
  decorateChapterHtml(markup, "html", notes, "View Note");

describe("a chapter built in slices", () => {
  it.each<[string, MarkedNote[]]>([
    ["without notes", []],
    ["with notes everywhere", [note(1, "tea"), note(2, "word 1"), note(3, "and tea", "underline")]],
    ["with nested notes", [note(1, "word 12"), note(2, "word 1"), note(3, "2")]],
  ])("comes out as the whole chapter decorated at once, %s", (_, notes) => {
    const { target, scheduler } = build(CHAPTER, notes);
    scheduler.runAll();
    expect(target.innerHTML).toBe(decorated(CHAPTER, notes));
  });

  it("keeps the body of an XHTML chapter whose head closes its title with />", () => {
    const xhtml = `<?xml version="1.0"?><html xmlns="http://www.w3.org/1999/xhtml"><head><title/></head><body>${CHAPTER}</body></html>`;
    const { target, scheduler } = build(xhtml, [note(1, "tea")]);
    scheduler.runAll();
    expect(target.textContent).toContain("after the wrapper");
    expect(target.innerHTML).toBe(decorated(xhtml, [note(1, "tea")]));
  });

  it("shows its start in the first slice and says when it is whole", () => {
    const { target, scheduler } = build(CHAPTER, [note(1, "tea")]);
    expect(target.textContent).toContain("Long chapter");
    expect(target.hasAttribute(BUILDING_ATTRIBUTE)).toBe(true);
    expect(scheduler.pending()).toBe(1);
    let built = 0;
    target.addEventListener(CHAPTER_BUILT_EVENT, () => built++);
    scheduler.runAll();
    expect([built, target.hasAttribute(BUILDING_ATTRIBUTE)]).toEqual([1, false]);
  });

  it.each<[string, MarkedNote[], MarkedNote[]]>([
    ["to other notes", [note(1, "tea")], [note(2, "word 1"), note(3, "and tea")]],
    ["to none", [note(1, "tea"), note(2, "word 3")], []],
    ["from none", [], [note(4, "item 1")]],
  ])("marks itself again when the notes change %s, after it is whole", (_, before, after) => {
    const { target, scheduler, chapter } = build(CHAPTER, before);
    scheduler.runAll();
    chapter.setNotes(after, "View Note");
    expect(target.hasAttribute(BUILDING_ATTRIBUTE)).toBe(true);
    scheduler.runAll();
    expect(target.innerHTML).toBe(decorated(CHAPTER, after));
  });

  it("takes the latest notes when they change while it is being built", () => {
    const { target, scheduler, chapter } = build(CHAPTER, [note(1, "tea")]);
    scheduler.runOne();
    scheduler.runOne();
    chapter.setNotes([note(5, "word 2")], "View Note");
    chapter.setNotes([note(6, "cell 1"), note(7, "word")], "Voir la note");
    scheduler.runAll();
    expect(target.innerHTML).toBe(
      decorateChapterHtml(CHAPTER, "html", [note(6, "cell 1"), note(7, "word")], "Voir la note"),
    );
  });

  it("stops where it is when cancelled, without the placeholders of what was to come", () => {
    const { target, scheduler, chapter } = build(CHAPTER, []);
    const shown = target.innerHTML.replaceAll("<template></template>", "");
    chapter.cancel();
    scheduler.runAll();
    expect([target.innerHTML, target.hasAttribute(BUILDING_ATTRIBUTE)]).toEqual([shown, false]);
  });
});

/**
 * Watches every change of the page's tree for an element holding more than `bound` elements
 * that stops or starts being its parent's last element (which has the engine style it again
 * whole); answers what it saw.
 */
function watchLastElements(bound: number): string[] {
  const seen: string[] = [];
  const large = (element: Element | null): element is Element =>
    element !== null && element.getElementsByTagName("*").length > bound;
  const watch = (proto: object, name: string, parentOf: (self: Node) => Node | null) => {
    const original = Object.getOwnPropertyDescriptor(proto, name)!.value as (
      ...args: unknown[]
    ) => unknown;
    const removes = name === "remove" || name === "removeChild";
    vi.spyOn(proto as Record<string, typeof original>, name).mockImplementation(function (
      this: Node,
      ...args: unknown[]
    ) {
      const parent = parentOf(this) as Element | null;
      const last = parent?.isConnected ? parent.lastElementChild : null;
      const result = original.apply(this, args);
      const now = parent?.lastElementChild ?? null;
      if (last !== now) {
        if (!removes && large(last)) seen.push(`${last.localName} got an element after it`);
        if (removes && large(now)) seen.push(`${now.localName} became the last`);
      }
      return result;
    });
  };
  for (const name of ["appendChild", "insertBefore", "removeChild"]) {
    watch(Node.prototype, name, (self) => self);
  }
  for (const name of ["append", "replaceChildren"]) watch(Element.prototype, name, (self) => self);
  for (const proto of [Element.prototype, CharacterData.prototype]) {
    for (const name of ["before", "after", "replaceWith", "remove"]) {
      watch(proto, name, (self) => self.parentNode);
    }
  }
  return seen;
}

describe("a long chapter in the page", () => {
  afterEach(() => {
    vi.restoreAllMocks();
    document.body.replaceChildren();
  });

  it("never has a large element stop or start being its parent's last, notes or none", () => {
    const target = document.body.appendChild(document.createElement("div"));
    const seen = watchLastElements(MAX_PIECE_ELEMENTS);
    const scheduler = manualScheduler();
    const chapter = new SlicedChapter(target, CHAPTER, [], "View Note", scheduler.schedule);
    scheduler.runAll();
    chapter.setNotes([note(1, "tea"), note(2, "word 1")], "View Note");
    scheduler.runAll();
    expect(seen).toEqual([]);
    expect(target.innerHTML).toBe(decorated(CHAPTER, [note(1, "tea"), note(2, "word 1")]));
  });
});

describe("long chapters", () => {
  it.each<[string, number, boolean]>([
    ["a short chapter", 10, false],
    ["one tag short", LONG_CHAPTER_ELEMENTS - 1, false],
    ["enough tags", LONG_CHAPTER_ELEMENTS, true],
  ])("%s", (_, tags, long) => {
    expect(isLongChapter("<p>x</p> a < b ".repeat(tags))).toBe(long);
  });
});
