// The reading view's notes: the note panel's jumps (to a chapter only for a note of the open
// book with a chapter index within the book, to a note's mark for 500 ms), the fresh copy after
// a save, and the titles and notices cut from a passage.
import { act, renderHook } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import type { LibraryBook, Note } from "../core/types";
import { deferred, installFakeCore, type FakeHandlers } from "../test/fakeCore";
import { makeNote } from "../test/noteFixtures";
import { useReadingNotes } from "./useReadingNotes";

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

/** The hook with the open book, once its first list of the chapter's notes has arrived. */
async function mounted(handlers: FakeHandlers = {}) {
  const core = installFakeCore({ get_notes: () => [], ...handlers });
  const selectChapter = vi.fn();
  const showSuccess = vi.fn();
  const hook = renderHook(() =>
    useReadingNotes({ openBook: book, chapterIndex: 0, selectChapter, showSuccess }),
  );
  await act(async () => undefined);
  return { hook, selectChapter, showSuccess, core };
}

describe("jump to a note's chapter", () => {
  it.each<[string, Note | null, number, boolean]>([
    ["a note of the open book", note(1, 1, 2), 2, true],
    ["a note of another book", note(2, 7, 1), 1, false],
    ["a chapter beyond the book", note(3, 1, 3), 3, false],
    ["a negative chapter", note(4, 1, -1), -1, false],
    ["no selected note", null, 1, false],
  ])("%s moves the view: %s", async (_, selected, index, moves) => {
    const { hook, selectChapter } = await mounted();
    if (selected) act(() => hook.result.current.onSelectNote(selected));
    act(() => hook.result.current.onJumpToChapter(index));
    expect(selectChapter.mock.calls).toEqual(moves ? [[index]] : []);
  });
});

describe("jump to a note", () => {
  it("holds the note's id for 500 ms", async () => {
    vi.useFakeTimers();
    const { hook } = await mounted();
    act(() => hook.result.current.onJumpToNote(9));
    expect(hook.result.current.jumpToNoteId).toBe(9);
    act(() => {
      vi.advanceTimersByTime(500);
    });
    expect(hook.result.current.jumpToNoteId).toBeNull();
    vi.useRealTimers();
  });
});

describe("the fresh copy after a save", () => {
  it("replaces the selected note with the copy the core answers", async () => {
    const fresh = makeNote(1, { title: "Saved title" });
    const { hook } = await mounted({ get_note: () => fresh });
    act(() => hook.result.current.onSelectNote(makeNote(1)));
    await act(() => hook.result.current.onUpdate());
    expect(hook.result.current.selectedNote).toBe(fresh);
    expect(hook.result.current.noteRevision).toBe(1);
  });

  it("leaves a note picked while the copy was on its way", async () => {
    const answer = deferred<Note>();
    const { hook } = await mounted({ get_note: () => answer.promise });
    act(() => hook.result.current.onSelectNote(makeNote(1)));
    let update!: Promise<void>;
    act(() => {
      update = hook.result.current.onUpdate();
    });
    const picked = makeNote(2);
    act(() => hook.result.current.onSelectNote(picked));
    answer.resolve(makeNote(1, { title: "Saved title" }));
    await act(() => update);
    expect(hook.result.current.selectedNote).toBe(picked);
  });
});

// Cut by UTF-16 code units, never inside a surrogate pair: a lone half cannot be encoded, so
// the core would refuse the title.
describe("titles and notices of a passage", () => {
  const emojiAt20 = `${"x".repeat(19)}😀${"y".repeat(20)}`;
  it.each([
    ["a short passage whole", "short", "short", "short"],
    ["20 units without ellipsis", "x".repeat(20), "x".repeat(20), "x".repeat(20)],
    ["21 units cut to 20", "x".repeat(21), `${"x".repeat(20)}...`, "x".repeat(21)],
    [
      "a pair across the cut left out whole",
      emojiAt20,
      `${"x".repeat(19)}...`,
      `${"x".repeat(19)}😀${"y".repeat(9)}...`,
    ],
    ["Chinese text", "阅".repeat(31), `${"阅".repeat(20)}...`, `${"阅".repeat(30)}...`],
  ])("%s", async (_, passage, title, noticeText) => {
    const { hook, core, showSuccess } = await mounted({ create_note: () => makeNote(1) });
    await act(() => hook.result.current.annotate(passage, "highlight"));
    expect(core.callsOf("create_note")[0].request).toMatchObject({
      title,
      highlighted_text: passage,
    });
    expect(showSuccess).toHaveBeenCalledWith(`Highlight annotation added: "${noticeText}"`);
  });

  it("cuts the created note's notice in the same way", async () => {
    const { hook, showSuccess } = await mounted();
    const passage = `${"z".repeat(29)}😀 and more`;
    act(() => hook.result.current.openCreateNote(passage));
    await act(async () => hook.result.current.onCreateSuccess());
    expect(showSuccess).toHaveBeenCalledWith(`Note created successfully: "${"z".repeat(29)}..."`);
    expect(hook.result.current.highlightedText).toBe("");
  });
});

// The open book's notes are asked for once a revision: a change of chapter picks that chapter's
// from the list held, so a library of many notes costs a chapter change nothing.
describe("the chapter's notes", () => {
  it("are the open book's, asked for once however often the chapter changes", async () => {
    const notes = [note(1, 1, 0), note(2, 1, 1), note(3, 1, 1)];
    const core = installFakeCore({ get_notes: () => notes });
    const hook = renderHook(
      ({ chapterIndex }) =>
        useReadingNotes({
          openBook: book,
          chapterIndex,
          selectChapter: vi.fn(),
          showSuccess: vi.fn(),
        }),
      { initialProps: { chapterIndex: 0 } },
    );
    await act(async () => undefined);
    expect(hook.result.current.chapterNotes.map((n) => n.id)).toEqual([1]);
    hook.rerender({ chapterIndex: 1 });
    await act(async () => undefined);
    expect(hook.result.current.chapterNotes.map((n) => n.id)).toEqual([2, 3]);
    expect(core.callsOf("get_notes")).toEqual([{ categoryId: null, tagId: null, bookId: 1 }]);
  });
});

// Highlight: the mark of the new note comes from create_note's answer, before the list the new
// revision asks for; that list, bringing the chapter what it shows, leaves the array (and so
// the chapter's marks) as they are, and a list that differs replaces it.
describe("a note made from the selection", () => {
  const older = makeNote(1, { highlighted_text: "older" });
  const created = makeNote(5, { highlighted_text: "picked words" });
  it.each<[string, boolean, Note[]]>([
    ["the same notes", true, [created, older]],
    ["a note changed meanwhile", false, [created, { ...older, title: "Renamed" }]],
  ])("shown at once; then a list with %s keeps the shown array: %s", async (_, kept, answer) => {
    const reload = deferred<Note[]>();
    const lists = [Promise.resolve([older]), reload.promise];
    let asked = 0;
    const { hook, core } = await mounted({
      get_notes: () => lists[asked++],
      create_note: () => created,
    });
    await act(() => hook.result.current.annotate("picked words", "highlight"));
    const shown = hook.result.current.chapterNotes;
    expect(shown.map((n) => n.id)).toEqual([5, 1]);
    expect(core.callsOf("get_notes")).toHaveLength(2);
    await act(async () => reload.resolve(structuredClone(answer)));
    expect(hook.result.current.chapterNotes === shown).toBe(kept);
    expect(hook.result.current.chapterNotes).toEqual(answer);
  });

  it("is not shown in a chapter it does not belong to", async () => {
    const elsewhere = makeNote(6, { chapter_index: 2 });
    const lists = [Promise.resolve([]), deferred<Note[]>().promise];
    let asked = 0;
    const { hook } = await mounted({
      get_notes: () => lists[asked++],
      create_note: () => elsewhere,
    });
    await act(() => hook.result.current.annotate("words", "highlight"));
    expect(hook.result.current.chapterNotes).toEqual([]);
  });
});
