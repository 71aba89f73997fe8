// The chapter area's scroll offset while a long chapter is still being built (SlicedChapter):
// an offset beyond what is there yet (a saved reading place) is held, reached as the chapter
// grows and read back as the place meanwhile, until the reader scrolls, jumps or changes
// chapter. So a place is neither lost on the way in nor saved short on the way out.
import { useLayoutEffect, useState, type RefObject } from "react";
import { BUILDING_ATTRIBUTE, CHAPTER_BUILT_EVENT, CHAPTER_GREW_EVENT } from "./logic/slicedChapter";

const isBuilding = (within: Element) => within.querySelector(`[${BUILDING_ATTRIBUTE}]`) !== null;
const INTENTS = ["wheel", "touchstart", "pointerdown"] as const;

export class ChapterScroll {
  private area: HTMLElement | null = null;
  private pending: number | null = null;

  get = (): number => this.pending ?? this.area?.scrollTop ?? 0;

  set = (offset: number): void => {
    const area = this.area;
    if (!area) return;
    area.scrollTop = offset;
    const short = area.scrollTop + 1 < offset;
    this.pending = short && isBuilding(area) ? offset : null;
  };

  /** Drops a held offset. */
  forget = (): void => {
    this.pending = null;
  };

  /** Follows the chapter that grows in `area`; answers the detach. */
  attach(area: HTMLElement): () => void {
    this.area = area;
    const follow = () => {
      if (this.pending === null) return;
      area.scrollTop = this.pending;
      // Still short once built, the place may yet come with the marks (which make the text
      // longer): it is kept until reached or the reader moves.
      if (area.scrollTop + 1 >= this.pending) this.pending = null;
    };
    area.addEventListener(CHAPTER_GREW_EVENT, follow);
    area.addEventListener(CHAPTER_BUILT_EVENT, follow);
    for (const type of INTENTS) area.addEventListener(type, this.forget, { passive: true });
    window.addEventListener("keydown", this.forget);
    return () => {
      area.removeEventListener(CHAPTER_GREW_EVENT, follow);
      area.removeEventListener(CHAPTER_BUILT_EVENT, follow);
      for (const type of INTENTS) area.removeEventListener(type, this.forget);
      window.removeEventListener("keydown", this.forget);
      this.area = null;
    };
  }
}

export function useChapterScroll(
  area: RefObject<HTMLElement | null>,
  content: string,
): ChapterScroll {
  const [scroll] = useState(() => new ChapterScroll());
  // Attached before the chapter view's own layout effects, which may set a saved place.
  useLayoutEffect(() => (area.current ? scroll.attach(area.current) : undefined), [area, scroll]);
  // A place held for one chapter is not one of the next (dropped before the next chapter's
  // place is set, in the same commit).
  useLayoutEffect(() => scroll.forget, [content, scroll]);
  return scroll;
}

/** Runs `run` now, or once the long chapter being built under `within` is whole. */
export function afterChapterBuilt(within: Element, run: () => void): () => void {
  const building = within.querySelector(`[${BUILDING_ATTRIBUTE}]`);
  if (!building) {
    run();
    return () => undefined;
  }
  building.addEventListener(CHAPTER_BUILT_EVENT, run, { once: true });
  return () => building.removeEventListener(CHAPTER_BUILT_EVENT, run);
}
