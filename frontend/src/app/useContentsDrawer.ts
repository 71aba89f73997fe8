import { useCallback, useState } from "react";
import { contentsOpenAtStart } from "../reading/TocDrawer";

/** The contents drawer's state: the reader's choice, kept across books; until there is one, open
 *  where the text keeps its room beside it, judged as a book is shown (at the page's start the
 *  window may not have its size yet: maximised to a small screen after the page began). */
export function useContentsDrawer() {
  const [choice, setChoice] = useState<boolean | null>(null);
  const open = useCallback(() => setChoice(true), []);
  const close = useCallback(() => setChoice(false), []);
  // No window when the build draws the start's frame, which shows no book.
  const atStart = typeof window !== "undefined" && contentsOpenAtStart();
  return { tocOpen: choice ?? atStart, openToc: open, closeToc: close };
}
