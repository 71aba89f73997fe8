// The note panel's jumps: to a chapter only for a note of the open book with a chapter index
// within the book, and to a note's mark for 500 ms.
import { act, renderHook } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import type { LibraryBook, Note } from "../core/types";
import { installFakeCore } from "../test/fakeCore";
import { cutText, useReadingNotes } from "./useReadingNotes";

const book: LibraryBook = {
  id: 1,
  title: "Story",
  author: "A",
  coverColor: "#000",
  coverImage: null,
  progress: 0,
  chapters: ["A", "B", "C"].map((title, i) => ({
    id: String(i + 1),
    title,
    content: "",
    renderMode: "",
  })),
};

const note = (id: number, bookId: number | null, chapter: number | null) =>
  ({ id, book_id: bookId, chapter_index: chapter, highlighted_text: "x" }) as Note;

function mounted() {
  installFakeCore({ get_notes: () => [] });
  const selectChapter = vi.fn();
  const hook = renderHook(() =>
    useReadingNotes({
      openBook: book,
      chapterIndex: 0,
      selectChapter,
      showSuccess: () => undefined,
    }),
  );
  return { hook, selectChapter };
}

describe("jump to a note's chapter", () => {
  it.each<[string, Note | null, number, boolean]>([
    ["a note of the open book", note(1, 1, 2), 2, true],
    ["a note of another book", note(2, 7, 1), 1, false],
    ["a chapter beyond the book", note(3, 1, 3), 3, false],
    ["a negative chapter", note(4, 1, -1), -1, false],
    ["no selected note", null, 1, false],
  ])("%s moves the view: %s", (_, selected, index, moves) => {
    const { hook, selectChapter } = mounted();
    if (selected) act(() => hook.result.current.onSelectNote(selected));
    act(() => hook.result.current.onJumpToChapter(index));
    expect(selectChapter.mock.calls).toEqual(moves ? [[index]] : []);
  });
});

describe("jump to a note", () => {
  it("holds the note's id for 500 ms", () => {
    vi.useFakeTimers();
    const { hook } = mounted();
    act(() => hook.result.current.onJumpToNote(9));
    expect(hook.result.current.jumpToNoteId).toBe(9);
    act(() => {
      vi.advanceTimersByTime(500);
    });
    expect(hook.result.current.jumpToNoteId).toBeNull();
    vi.useRealTimers();
  });
});

describe("cut texts", () => {
  it.each([
    ["short", 20, "short"],
    ["x".repeat(20), 20, "x".repeat(20)],
    ["x".repeat(21), 20, `${"x".repeat(20)}...`],
  ])("%j cut at %i is %j", (text, length, cut) => {
    expect(cutText(text, length)).toBe(cut);
  });
});
