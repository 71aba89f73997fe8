// Marks of the page's start on its performance timeline, which the start-up benchmark reads
// beside the navigation's own entries: the entry script's first statement (imported first by
// main.tsx, so it runs before any library's module code), the frame's first render on the
// page and the arrival of the first library list's answer. A mark costs microseconds and is
// never read by the page itself.
export const SCRIPT_STARTED = "page-script-started";
export const FRAME_RENDERED = "page-frame-rendered";
export const FIRST_LIST_ANSWERED = "page-first-list-answered";

performance.mark(SCRIPT_STARTED);

/** Marks the frame's first render, once. */
export function markFrameRendered(): void {
  if (performance.getEntriesByName(FRAME_RENDERED).length === 0) performance.mark(FRAME_RENDERED);
}

/** Marks the arrival of the first library list's answer (or its failure). */
export function markFirstListAnswered(): void {
  performance.mark(FIRST_LIST_ANSWERED);
}
