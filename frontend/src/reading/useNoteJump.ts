// The jump to a note's mark: 100 ms after a note is asked for, its mark in the chapter scrolls
// to the middle of the area and pulses for a second.
import { useEffect, type RefObject } from "react";

const JUMP_DELAY_MS = 100;
const PULSE_MS = 1000;

export function useNoteJump(
  column: RefObject<HTMLElement | null>,
  noteId: number | null | undefined,
) {
  useEffect(() => {
    if (noteId == null || !column.current) return;
    let pulse: ReturnType<typeof setTimeout> | undefined;
    const timer = setTimeout(() => {
      const mark = column.current?.querySelector(`[data-note-id="${noteId}"]`);
      if (!mark) return;
      mark.scrollIntoView({ behavior: "smooth", block: "center" });
      mark.classList.add("annotation-success");
      pulse = setTimeout(() => mark.classList.remove("annotation-success"), PULSE_MS);
    }, JUMP_DELAY_MS);
    return () => {
      clearTimeout(timer);
      if (pulse) clearTimeout(pulse);
    };
  }, [column, noteId]);
}
