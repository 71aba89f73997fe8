// The chapter view's text selection: a mouse release is evaluated 150 ms later (once per click
// series), a selection inside the content column yields the toolbar's text and anchor, and
// frame loops put the selection back while the web view would collapse it (200 ms after the
// release, then 10 s while the toolbar is used). A click outside the column dismisses it.
import { useCallback, useEffect, useRef, useState, type RefObject } from "react";
import { useFrameLoop, type FrameLoop } from "./useFrameLoop";
import type { Point } from "../ai/popoverPlacement";
import { selectionAnchor } from "./toolbarPosition";

const EVALUATION_DELAY_MS = 150;
const RELEASE_GUARD_MS = 200;
const RESELECT_DELAY_MS = 50;
const KEEPER_MS = 10_000;
const CLICK_RESTORE_MS = 10;
const DISMISS_DELAY_MS = 100;

function isCaretOrEmpty(selection: Selection): boolean {
  return selection.rangeCount === 0 || selection.isCollapsed;
}

function reselect(selection: Selection, range: Range): void {
  try {
    selection.removeAllRanges();
    selection.addRange(range.cloneRange());
  } catch {
    // The range's nodes may have left the document when the chapter body was replaced.
  }
}

/** For 200 ms after a release, puts the selection back whenever the web view blanks it. */
function guardRelease(loop: FrameLoop, saved: RefObject<Range | null>) {
  let lastActed = 0;
  loop.start(RELEASE_GUARD_MS, (now) => {
    const selection = window.getSelection();
    const range = saved.current;
    if (!selection || !range || now - lastActed <= 5) return;
    const blank = isCaretOrEmpty(selection) || selection.toString().trim() === "";
    if (!blank) return;
    try {
      selection.addRange(range.cloneRange());
    } catch {
      // See reselect.
    }
    lastActed = now;
  });
}

/** For 10 s while the toolbar is used, puts back a selection collapsed to a caret. */
function keepSelection(loop: FrameLoop, saved: RefObject<Range | null>) {
  loop.start(KEEPER_MS, () => {
    const selection = window.getSelection();
    const range = saved.current;
    if (selection && range && selection.rangeCount > 0 && selection.isCollapsed) {
      reselect(selection, range);
    }
  });
}

function restoreIfCollapsed(saved: RefObject<Range | null>) {
  const selection = window.getSelection();
  const range = saved.current;
  if (selection && range && isCaretOrEmpty(selection)) reselect(selection, range);
}

export interface ChapterSelection {
  selectedText: string;
  anchor: Point | null;
  /** Hides the toolbar and removes the document selection. */
  clear: () => void;
}

export function useChapterSelection(
  column: RefObject<HTMLElement | null>,
  isDark: boolean,
): ChapterSelection {
  const [selectedText, setSelectedText] = useState("");
  const [anchor, setAnchor] = useState<Point | null>(null);
  const savedRange = useRef<Range | null>(null);
  // The selection taken back 50 ms after it is shown: a clear before then must cancel it, or a
  // quick Explain or Cancel would bring the old selection back (and keep it for 10 s).
  const reselection = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  // The restoration loop goes with the chapter view.
  const loop = useFrameLoop();
  const { stop: stopLoop } = loop;

  const clear = useCallback(() => {
    clearTimeout(reselection.current);
    stopLoop();
    setSelectedText("");
    setAnchor(null);
    try {
      window.getSelection()?.removeAllRanges();
    } catch {
      // Nothing selected that could be removed.
    }
  }, [stopLoop]);

  useEffect(() => {
    const anchorWhenAttached = anchor;
    let evaluation: ReturnType<typeof setTimeout> | undefined;

    const evaluate = () => {
      const selection = window.getSelection();
      const hide = () => {
        setSelectedText("");
        setAnchor(null);
      };
      if (!selection || selection.rangeCount === 0) return hide();
      const text = selection.toString().trim();
      if (text === "") return hide();
      const range = selection.getRangeAt(0);
      if (!column.current?.contains(range.commonAncestorContainer)) return hide();
      const copy = range.cloneRange();
      setSelectedText(text);
      setAnchor(selectionAnchor(range.getBoundingClientRect()));
      clearTimeout(reselection.current);
      reselection.current = setTimeout(() => {
        reselect(selection, copy);
        savedRange.current = copy.cloneRange();
        keepSelection(loop, savedRange);
      }, RESELECT_DELAY_MS);
    };

    const onMouseUp = () => {
      const selection = window.getSelection();
      if (selection && selection.rangeCount > 0) {
        savedRange.current = selection.getRangeAt(0).cloneRange();
        if (selection.toString() !== "") guardRelease(loop, savedRange);
      } else {
        savedRange.current = null;
      }
      clearTimeout(evaluation);
      evaluation = setTimeout(evaluate, EVALUATION_DELAY_MS);
    };

    const onClick = (event: MouseEvent) => {
      const target = event.target instanceof Node ? event.target : null;
      const inside = target !== null && column.current?.contains(target) === true;
      if (inside && savedRange.current) {
        event.preventDefault();
        restoreIfCollapsed(savedRange);
        setTimeout(() => restoreIfCollapsed(savedRange), CLICK_RESTORE_MS);
      }
      setTimeout(() => {
        if (anchorWhenAttached !== null && !inside) {
          clear();
          savedRange.current = null;
        }
      }, DISMISS_DELAY_MS);
    };

    document.addEventListener("mouseup", onMouseUp);
    document.addEventListener("click", onClick);
    return () => {
      document.removeEventListener("mouseup", onMouseUp);
      document.removeEventListener("click", onClick);
      clearTimeout(evaluation);
    };
  }, [anchor, isDark, column, loop, clear]);

  return { selectedText, anchor, clear };
}
