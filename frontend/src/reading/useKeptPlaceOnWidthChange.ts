// The chapter area keeps the reader's place when its width changes (the contents drawer opens
// or closes beside it, the window is resized): the lines wrap anew and the text above grows or
// shrinks, so the same share of the chapter is scrolled to instead of the same offset.
import { useLayoutEffect, type RefObject } from "react";
import type { ChapterScroll } from "./useChapterScroll";

export function useKeptPlaceOnWidthChange(
  area: RefObject<HTMLElement | null>,
  scroll: ChapterScroll,
) {
  useLayoutEffect(() => {
    const element = area.current;
    if (!element || typeof ResizeObserver === "undefined") return;
    const range = () => element.scrollHeight - element.clientHeight;
    let share = 0;
    let width = element.clientWidth;
    const onScroll = () => {
      share = range() > 0 ? element.scrollTop / range() : 0;
    };
    const observer = new ResizeObserver(() => {
      if (element.clientWidth === width) return;
      width = element.clientWidth;
      // A place still held for a chapter being built is reached by the chapter itself.
      if (scroll.isHolding()) return;
      element.scrollTop = Math.round(share * range());
    });
    element.addEventListener("scroll", onScroll, { passive: true });
    observer.observe(element);
    return () => {
      element.removeEventListener("scroll", onScroll);
      observer.disconnect();
    };
  }, [area, scroll]);
}
