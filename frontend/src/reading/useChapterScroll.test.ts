// The reading place in a long chapter that is still being built: held while the chapter is
// shorter than the place, reached as it grows, read back meanwhile, and let go when the reader
// moves. The area's height is simulated (jsdom lays nothing out).
import { afterEach, describe, expect, it } from "vitest";
import { BUILDING_ATTRIBUTE, CHAPTER_BUILT_EVENT, CHAPTER_GREW_EVENT } from "./logic/slicedChapter";
import { ChapterScroll } from "./useChapterScroll";

/** A chapter area whose scroll offset stops at `height` (what is built so far). */
function area() {
  const element = document.createElement("div");
  const body = document.createElement("div");
  body.setAttribute(BUILDING_ATTRIBUTE, "");
  element.append(body);
  let top = 0;
  const state = { height: 1000 };
  Object.defineProperty(element, "scrollTop", {
    get: () => top,
    set: (value: number) => {
      top = Math.max(0, Math.min(value, state.height));
    },
  });
  const grow = (height: number, built = false) => {
    state.height = height;
    if (built) body.removeAttribute(BUILDING_ATTRIBUTE);
    body.dispatchEvent(
      new Event(built ? CHAPTER_BUILT_EVENT : CHAPTER_GREW_EVENT, { bubbles: true }),
    );
  };
  document.body.append(element);
  return { element, body, grow };
}

let detach = () => undefined as void;
afterEach(() => {
  detach();
  document.body.replaceChildren();
});

function keeper() {
  const chapter = area();
  const scroll = new ChapterScroll();
  detach = scroll.attach(chapter.element);
  return { ...chapter, scroll };
}

describe("the reading place in a chapter being built", () => {
  it("is held, read back and reached as the chapter grows", () => {
    const { element, grow, scroll } = keeper();
    scroll.set(5000);
    expect([element.scrollTop, scroll.get()]).toEqual([1000, 5000]);
    grow(3000);
    expect([element.scrollTop, scroll.get()]).toEqual([3000, 5000]);
    grow(8000);
    expect([element.scrollTop, scroll.get()]).toEqual([5000, 5000]);
    // Reached: the chapter's own offset from then on.
    element.scrollTop = 100;
    grow(9000);
    expect(scroll.get()).toBe(100);
  });

  it("stays held when the built chapter is still short (its marks may lengthen it)", () => {
    const { element, grow, scroll } = keeper();
    scroll.set(5000);
    grow(4000, true);
    expect([element.scrollTop, scroll.get()]).toEqual([4000, 5000]);
    grow(6000, true);
    expect([element.scrollTop, scroll.get()]).toEqual([5000, 5000]);
  });

  it.each([
    ["a turn of the wheel", (element: HTMLElement) => element.dispatchEvent(new Event("wheel"))],
    [
      "a press in the area",
      (element: HTMLElement) => element.dispatchEvent(new Event("pointerdown")),
    ],
    ["a key", () => window.dispatchEvent(new KeyboardEvent("keydown", { key: "PageDown" }))],
  ])("is let go at %s", (_, move) => {
    const { element, grow, scroll } = keeper();
    scroll.set(5000);
    move(element);
    grow(8000);
    expect([element.scrollTop, scroll.get()]).toEqual([1000, 1000]);
  });

  it("is not held for a chapter that is not being built", () => {
    const { element, body, scroll } = keeper();
    body.removeAttribute(BUILDING_ATTRIBUTE);
    scroll.set(5000);
    expect([element.scrollTop, scroll.get()]).toEqual([1000, 1000]);
  });
});
