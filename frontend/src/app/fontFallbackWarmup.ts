// The first character the page's fonts lack sends WebKit through every installed font for a
// fallback (40-60 ms here). One Chinese character laid out out of view has that search done
// once, just after the first paint: not in the first layout, which an English page does not
// need it for, nor in the later frame where a card first shows a Chinese title or author on
// an English page. (A Chinese page does the search in its first layout for its own text.)
const GLYPH = "未";

let warmed = false;

/** Lays out the out-of-view character after the next paint, once per page. */
export function warmFontFallbackAfterPaint(): void {
  if (warmed) return;
  warmed = true;
  // A frame's callbacks run just before its paint; a task queued from one runs after it.
  requestAnimationFrame(() => setTimeout(layOutGlyph, 0));
}

function layOutGlyph(): void {
  const holder = document.createElement("div");
  holder.setAttribute("aria-hidden", "true");
  holder.style.position = "fixed";
  holder.style.left = "-100px";
  holder.style.top = "0";
  holder.style.userSelect = "none";
  holder.textContent = GLYPH;
  document.body.appendChild(holder);
  // Laid out now, in this task, rather than with the next frame's other work.
  void holder.offsetWidth;
}
