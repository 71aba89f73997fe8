// The jump to a note's mark: 100 ms after a note is asked for, its mark in the chapter scrolls
// to the middle of the area and pulses for a second. In a long chapter still being built, the
// mark may be yet to come: the jump waits for the chapter to be whole.
import { useEffect, type RefObject } from "react";
import { afterChapterBuilt } from "./useChapterScroll";

const JUMP_DELAY_MS = 100;
const PULSE_MS = 1000;

export function useNoteJump(
  column: RefObject<HTMLElement | null>,
  noteId: number | null | undefined,
  /** Called as the jump moves the chapter, so a held reading place gives way to it. */
  onJump: () => void,
) {
  useEffect(() => {
    if (noteId == null || !column.current) return;
    let stopWaiting = () => undefined as void;
    const jump = () => {
      const mark = column.current?.querySelector(`[data-note-id="${noteId}"]`);
      if (!mark) return false;
      onJump();
      mark.scrollIntoView({ behavior: "smooth", block: "center" });
      // Started again on every jump; the pulse ends on its own, not with the request (which is
      // cleared soon after it is made).
      mark.classList.remove("annotation-success");
      void (mark as HTMLElement).offsetWidth;
      mark.classList.add("annotation-success");
      setTimeout(() => mark.classList.remove("annotation-success"), PULSE_MS);
      return true;
    };
    const timer = setTimeout(() => {
      if (!jump() && column.current) stopWaiting = afterChapterBuilt(column.current, jump);
    }, JUMP_DELAY_MS);
    return () => {
      clearTimeout(timer);
      stopWaiting();
    };
  }, [column, noteId, onJump]);
}
