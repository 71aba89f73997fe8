// Keeps the library's scrolling offset across the times the view is left (a book opened, the
// analytics view): `kept` outlives the view, and the area is put back at it when it is drawn
// again, before it is painted, so a return never shows the top first.
import { useLayoutEffect, type RefObject } from "react";

export function useKeptScroll(scroller: HTMLElement | null, kept: RefObject<number>) {
  useLayoutEffect(() => {
    if (!scroller) return;
    const area = scroller;
    // The element's offset, not a value of the page's state.
    // eslint-disable-next-line react-hooks/immutability
    area.scrollTop = kept.current;
    const follow = () => {
      kept.current = area.scrollTop;
    };
    area.addEventListener("scroll", follow, { passive: true });
    return () => area.removeEventListener("scroll", follow);
  }, [scroller, kept]);
}
