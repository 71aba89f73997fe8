// The reading view inside the application frame against a fake core: the order of the opening
// calls, the restored offset, the saved position at a chapter change and at the return, the
// table of contents, the next-chapter button, Markdown books, annotations and the notes panels.
import { act, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import ImmersiveApp from "../app/ImmersiveApp";
import type { ChapterInfo, Note, ReadingProgress } from "../core/types";
import { deferred, installFakeCore, type FakeHandlers } from "../test/fakeCore";
import "../test/laterViews";

interface Story {
  titles: string[];
  saved?: ReadingProgress | null;
  renderMode?: string;
  extra?: FakeHandlers;
}

const storyNote = (id: number, text: string, chapter: number): Note => ({
  id,
  title: text,
  content: "",
  category_id: null,
  category_name: null,
  book_id: 1,
  chapter_index: chapter,
  highlighted_text: text,
  annotation_type: "highlight",
  tags: [],
  created_at: "2026-01-01 00:00:00",
  updated_at: "2026-01-01 00:00:00",
  deleted_at: null,
});

function storyCore({ titles, saved = null, renderMode = "irp", extra = {} }: Story) {
  const notes: Note[] = [];
  const core = installFakeCore({
    get_books: () => [{ id: 1, title: "Story", author: "A", cover_image: null, progress: 0 }],
    get_book_details: () =>
      titles.map((title, i): ChapterInfo => ({ id: String(i + 1), title, heading_level: null })),
    get_reading_progress: () => saved,
    get_library_progress: () => [
      { book_id: 1, chapter_count: titles.length, chapter_index: saved?.chapter_index ?? null },
    ],
    get_chapter_content: ({ chapterId }) => ({
      content:
        renderMode === "markdown"
          ? titles.map((t) => `# ${t}\n\ntext`).join("\n\n")
          : `<p>Body of chapter ${chapterId}, a chosen passage here.</p>`,
      render_mode: renderMode,
    }),
    save_reading_progress: () => null,
    get_notes: () => [...notes],
    create_note: ({ request: r }) => {
      const made = storyNote(notes.length + 1, String(r.highlighted_text), Number(r.chapter_index));
      notes.unshift(made);
      return made;
    },
    get_categories: () => [],
    get_tags: () => [],
    ...extra,
  });
  return core;
}

const area = () => screen.getByTestId("chapter-area");
const chapterTitle = () => screen.getByTestId("chapter-title");
const toc = () => within(screen.getByTestId("table-of-contents"));

async function openStory() {
  render(<ImmersiveApp />);
  await waitFor(() => expect(screen.getAllByTestId("book-card")).toHaveLength(1));
  fireEvent.click(screen.getByTestId("book-card"));
  await waitFor(() => expect(screen.getByTestId("reading-view")).toBeInTheDocument());
}

/** Selects "a chosen passage here." in the chapter and waits out the toolbar's delay. */
async function selectPassage() {
  const paragraph = await screen.findByText(/a chosen passage here/);
  const text = paragraph.firstChild!;
  const start = text.textContent!.indexOf("chosen");
  const range = document.createRange();
  range.setStart(text, start - 2);
  range.setEnd(text, text.textContent!.length);
  window.getSelection()!.removeAllRanges();
  window.getSelection()!.addRange(range);
  vi.useFakeTimers({ shouldAdvanceTime: true });
  fireEvent.mouseUp(document);
  act(() => {
    vi.advanceTimersByTime(150);
  });
}

beforeAll(() => {
  Range.prototype.getBoundingClientRect = () =>
    ({ left: 100, top: 200, width: 80, height: 20 }) as DOMRect;
  Element.prototype.scrollIntoView = vi.fn();
});

afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe("opening a book", () => {
  it("asks for the position, the chapters and the chapter in this order", async () => {
    window.localStorage.setItem("hasSeenFirstTimeHint", "true");
    const core = storyCore({
      titles: ["A", "B", "C", "D"],
      saved: { chapter_index: 2, scroll_offset: 0 },
    });
    await openStory();
    const opening = core.calls
      .map((c) => c.cmd)
      .filter((cmd) =>
        ["get_reading_progress", "get_book_details", "get_chapter_content"].includes(cmd),
      );
    // The library's own reading of positions and chapter lists comes first.
    expect(opening.slice(-3)).toEqual([
      "get_reading_progress",
      "get_book_details",
      "get_chapter_content",
    ]);
    expect(core.callsOf("get_chapter_content")).toEqual([{ bookId: 1, chapterId: 3 }]);
    expect(chapterTitle()).toHaveTextContent("C");
  });

  it.each<[string, ReadingProgress | null, number]>([
    [
      "shows a saved offset at the chapter's first paint, with no timer",
      { chapter_index: 3, scroll_offset: 1200 },
      1200,
    ],
    ["makes no scroll for an offset of 0", { chapter_index: 3, scroll_offset: 0 }, 0],
    ["opens at the top without a saved position", null, 0],
  ])("%s", async (_, saved, offset) => {
    window.localStorage.setItem("hasSeenFirstTimeHint", "true");
    storyCore({ titles: ["A", "B", "C", "D", "E"], saved });
    render(<ImmersiveApp />);
    await waitFor(() => expect(screen.getAllByTestId("book-card")).toHaveLength(1));
    vi.useFakeTimers();
    fireEvent.click(screen.getByTestId("book-card"));
    // The fake core answers at once: a few turns of the queue finish the opening.
    for (let i = 0; i < 20 && !screen.queryByTestId("chapter-area"); i++) {
      await act(() => vi.advanceTimersByTimeAsync(0));
    }
    expect(area().scrollTop).toBe(offset);
  });
});

describe("the keyboard", () => {
  it("gives the chapter area the focus when a book opens, so the scrolling keys move it", async () => {
    window.localStorage.setItem("hasSeenFirstTimeHint", "true");
    storyCore({ titles: ["A", "B"] });
    await openStory();
    await waitFor(() => expect(area()).toHaveFocus());
  });
});

describe("saving the position", () => {
  it("saves the chapter being left with its offset, then the one shown at the return", async () => {
    window.localStorage.setItem("hasSeenFirstTimeHint", "true");
    const core = storyCore({
      titles: ["A", "B", "C"],
      saved: { chapter_index: 1, scroll_offset: 0 },
    });
    await openStory();
    area().scrollTop = 350;
    fireEvent.click(toc().getByRole("button", { name: "C" }));
    await waitFor(() => expect(chapterTitle()).toHaveTextContent("C"));
    expect(core.callsOf("save_reading_progress")).toEqual([
      { bookId: 1, chapterIndex: 1, scrollOffset: 350 },
    ]);
    expect(core.callsOf("get_chapter_content").at(-1)).toEqual({ bookId: 1, chapterId: 3 });

    // The chapter on display again: nothing saved, nothing asked.
    const calls = core.calls.length;
    fireEvent.click(toc().getByRole("button", { name: "C" }));
    await act(async () => undefined);
    expect(core.calls.slice(calls).filter((c) => c.cmd !== "get_notes")).toEqual([]);

    area().scrollTop = 90;
    fireEvent.click(screen.getByRole("button", { name: "Back to Library" }));
    await waitFor(() => expect(screen.getByTestId("library-view")).toBeInTheDocument());
    expect(core.callsOf("save_reading_progress").at(-1)).toEqual({
      bookId: 1,
      chapterIndex: 2,
      scrollOffset: 90,
    });
  });

  /** A story whose saves answer when the test says, in the order they were sent. */
  function heldSaves() {
    const saves: Array<ReturnType<typeof deferred<null>>> = [];
    const core = storyCore({
      titles: ["A", "B", "C"],
      saved: { chapter_index: 0, scroll_offset: 0 },
      extra: {
        save_reading_progress: () => {
          const save = deferred<null>();
          saves.push(save);
          return save.promise;
        },
      },
    });
    const sent = () =>
      core.calls
        .filter((c) => ["save_reading_progress", "get_chapter_content"].includes(c.cmd))
        .map((c) => `${c.cmd} ${JSON.stringify(c.args)}`);
    return { core, saves, sent };
  }

  it.each<[string, (save: ReturnType<typeof deferred<null>>) => void, boolean]>([
    ["answered", (save) => save.resolve(null), false],
    ["failed", (save) => save.reject("FOREIGN KEY constraint failed"), true],
  ])(
    "asks for the new chapter right after the save, and changes once the save has %s",
    async (_, answer, failed) => {
      window.localStorage.setItem("hasSeenFirstTimeHint", "true");
      const errors = vi.spyOn(console, "error").mockImplementation(() => undefined);
      const { saves, sent } = heldSaves();
      await openStory();
      await screen.findByText(/Body of chapter 1/);
      area().scrollTop = 120;
      fireEvent.click(toc().getByRole("button", { name: "C" }));
      await waitFor(() => expect(sent()).toHaveLength(3));
      expect(sent().slice(1)).toEqual([
        'save_reading_progress {"bookId":1,"chapterIndex":0,"scrollOffset":120}',
        'get_chapter_content {"bookId":1,"chapterId":3}',
      ]);
      expect(chapterTitle()).toHaveTextContent("A");
      await act(async () => answer(saves[0]));
      await screen.findByText(/Body of chapter 3/);
      expect(chapterTitle()).toHaveTextContent("C");
      const reported = errors.mock.calls.some((call) => call[0] === "❌ 保存阅读进度失败:");
      expect(reported).toBe(failed);
    },
  );

  it("saves the chapter left when the reader moves on again before the save has answered", async () => {
    window.localStorage.setItem("hasSeenFirstTimeHint", "true");
    const { saves, sent } = heldSaves();
    await openStory();
    await screen.findByText(/Body of chapter 1/);
    area().scrollTop = 120;
    fireEvent.click(toc().getByRole("button", { name: "C" }));
    fireEvent.click(toc().getByRole("button", { name: "B" }));
    await waitFor(() => expect(saves).toHaveLength(2));
    await act(async () => saves[0].resolve(null));
    await act(async () => saves[1].resolve(null));
    await screen.findByText(/Body of chapter 2/);
    expect(chapterTitle()).toHaveTextContent("B");
    area().scrollTop = 40;
    fireEvent.click(screen.getByRole("button", { name: "Back to Library" }));
    await waitFor(() => expect(saves).toHaveLength(3));
    await act(async () => saves[2].resolve(null));
    await waitFor(() => expect(screen.getByTestId("library-view")).toBeInTheDocument());
    expect(sent().filter((call) => call.startsWith("save"))).toEqual([
      'save_reading_progress {"bookId":1,"chapterIndex":0,"scrollOffset":120}',
      'save_reading_progress {"bookId":1,"chapterIndex":0,"scrollOffset":120}',
      'save_reading_progress {"bookId":1,"chapterIndex":1,"scrollOffset":40}',
    ]);
  });

  it("shows a chapter already loaded from what it holds", async () => {
    window.localStorage.setItem("hasSeenFirstTimeHint", "true");
    const core = storyCore({ titles: ["A", "B"] });
    await openStory();
    fireEvent.click(toc().getByRole("button", { name: "B" }));
    await waitFor(() => expect(chapterTitle()).toHaveTextContent("B"));
    fireEvent.click(toc().getByRole("button", { name: "A" }));
    await waitFor(() => expect(chapterTitle()).toHaveTextContent("A"));
    expect(core.callsOf("get_chapter_content")).toHaveLength(2);
  });
});

describe("next chapter", () => {
  it("shows a part with text of its own and passes over one without, from the contents too", async () => {
    window.localStorage.setItem("hasSeenFirstTimeHint", "true");
    const titles = ["第一章 甲", "第一节 乙", "第二章 丁", "第一节 戊", "第三章 己", "第一节 庚"];
    storyCore({
      titles,
      saved: { chapter_index: 1, scroll_offset: 0 },
      extra: {
        get_chapter_content: ({ chapterId }) => ({
          // The third part holds only its title.
          content:
            chapterId === 5 ? "<h1>第三章 己</h1>\n" : `<p>Body of chapter ${chapterId}.</p>`,
          render_mode: "irp",
        }),
      },
    });
    await openStory();
    await waitFor(() => expect(screen.getByText(/Body of chapter 2/)).toBeInTheDocument());
    const next = () => fireEvent.click(screen.getByRole("button", { name: "Next Chapter" }));
    next();
    await waitFor(() => expect(screen.getByText(/Body of chapter 3/)).toBeInTheDocument());
    expect(chapterTitle()).toHaveTextContent("第二章 丁");
    next();
    await waitFor(() => expect(chapterTitle()).toHaveTextContent("第一节 戊"));
    next();
    await waitFor(() => expect(chapterTitle()).toHaveTextContent("第一节 庚"));
    fireEvent.click(toc().getByRole("button", { name: "第二章 丁" }));
    await waitFor(() => expect(chapterTitle()).toHaveTextContent("第二章 丁"));
    fireEvent.click(toc().getByRole("button", { name: "第三章 己" }));
    await waitFor(() => expect(chapterTitle()).toHaveTextContent("第一节 庚"));
  });

  it.each<[string, () => void]>([
    [
      "by Next Chapter",
      () => fireEvent.click(screen.getByRole("button", { name: "Next Chapter" })),
    ],
    [
      "from the contents, already loaded",
      () => fireEvent.click(toc().getByRole("button", { name: "A" })),
    ],
    [
      "from the contents, the chapter on display",
      () => fireEvent.click(toc().getByRole("button", { name: "B" })),
    ],
  ])("a chapter chosen %s opens at its top", async (_, choose) => {
    window.localStorage.setItem("hasSeenFirstTimeHint", "true");
    storyCore({ titles: ["A", "B", "C"], saved: { chapter_index: 0, scroll_offset: 0 } });
    await openStory();
    await waitFor(() => expect(screen.getByText(/Body of chapter 1/)).toBeInTheDocument());
    fireEvent.click(toc().getByRole("button", { name: "B" }));
    await waitFor(() => expect(screen.getByText(/Body of chapter 2/)).toBeInTheDocument());
    area().scrollTop = 3000;
    choose();
    await waitFor(() => expect(screen.queryByText(/Body of chapter/)).toBeInTheDocument());
    await act(() => new Promise((resolve) => setTimeout(resolve, 50)));
    expect(area().scrollTop).toBe(0);
  });
});

describe("Markdown book", () => {
  it("loads the document once and scrolls to the chosen chapter's heading 100 ms later", async () => {
    window.localStorage.setItem("hasSeenFirstTimeHint", "true");
    const core = storyCore({ titles: ["Part One", "Part Two"], renderMode: "markdown" });
    await openStory();
    await waitFor(() => expect(document.getElementById("heading-part-two")).not.toBeNull());
    const heading = document.getElementById("heading-part-two")!;
    const scrolled = vi.spyOn(heading, "scrollIntoView");
    vi.useFakeTimers({ shouldAdvanceTime: true });
    fireEvent.click(toc().getByRole("button", { name: "Part Two" }));
    await waitFor(() => expect(core.callsOf("save_reading_progress")).toHaveLength(1));
    act(() => {
      vi.advanceTimersByTime(100);
    });
    expect(scrolled).toHaveBeenCalledWith({ behavior: "smooth", block: "start" });
    expect(core.callsOf("get_chapter_content")).toHaveLength(1);
  });
});

describe("annotations", () => {
  it("creates a highlight from the toolbar, tells the reader and marks the passage", async () => {
    window.localStorage.setItem("hasSeenFirstTimeHint", "true");
    const core = storyCore({ titles: ["A"] });
    await openStory();
    await selectPassage();
    fireEvent.click(screen.getByTitle("Highlight"));
    const passage = "a chosen passage here.";
    await waitFor(() => expect(core.callsOf("create_note")).toHaveLength(1));
    expect(core.callsOf("create_note")[0]).toEqual({
      request: {
        title: "a chosen passage her...",
        content: "",
        book_id: 1,
        chapter_index: 0,
        highlighted_text: passage,
        annotation_type: "highlight",
      },
    });
    await waitFor(() =>
      expect(document.querySelector('[data-toast-type="success"]')).toHaveTextContent(
        `Highlight annotation added: "${passage}"`,
      ),
    );
    await waitFor(() =>
      expect(document.querySelector('[data-note-id="1"]')).toHaveTextContent(passage),
    );
  });
});

describe("the notes panels in the reading view", () => {
  it("shows a listed note in the panel; a deletion empties it and lists the book anew", async () => {
    window.localStorage.setItem("hasSeenFirstTimeHint", "true");
    const listed = [storyNote(7, "a chosen passage", 0)];
    const core = storyCore({
      titles: ["A"],
      extra: {
        get_notes: () => [...listed],
        delete_note: ({ id }) => {
          listed.splice(
            listed.findIndex((note) => note.id === id),
            1,
          );
          return null;
        },
      },
    });
    vi.spyOn(window, "confirm").mockReturnValue(true);
    await openStory();
    fireEvent.click(await screen.findByTestId("note-card"));
    const panel = within(screen.getByTestId("note-detail-panel"));
    expect(panel.getByTestId("note-title")).toHaveTextContent("a chosen passage");
    expect(screen.getByTestId("note-card")).toHaveAttribute("aria-current");

    const loads = core.callsOf("get_notes").length;
    fireEvent.click(panel.getByRole("button", { name: "Delete" }));
    await waitFor(() => expect(screen.getByText("Select a note to view details")).toBeVisible());
    expect(core.callsOf("delete_note")).toEqual([{ id: 7 }]);
    // The chapter's marks and the new sidebar both ask again.
    await waitFor(() => expect(core.callsOf("get_notes").length).toBeGreaterThanOrEqual(loads + 2));
    await waitFor(() => expect(screen.queryByTestId("note-card")).toBeNull());
  });

  it("creates a blank note from the sidebar's button with the book and the chapter on screen", async () => {
    window.localStorage.setItem("hasSeenFirstTimeHint", "true");
    const core = storyCore({
      titles: ["A", "B", "C"],
      saved: { chapter_index: 2, scroll_offset: 0 },
    });
    await openStory();
    fireEvent.click(screen.getByRole("button", { name: "Create New Note" }));
    const dialog = within(await screen.findByRole("dialog", { name: "Create Note" }));
    fireEvent.change(dialog.getByRole("textbox", { name: /Notes/ }), {
      target: { value: " A blank note " },
    });
    fireEvent.click(dialog.getByRole("button", { name: "Save" }));
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
    expect(core.callsOf("create_note")).toEqual([
      { request: { title: "A blank note", book_id: 1, chapter_index: 2 } },
    ]);
    await waitFor(() =>
      expect(document.querySelector('[data-toast-type="success"]')).toHaveTextContent(
        "Note created successfully",
      ),
    );
  });

  it("opens the create-note dialog from the toolbar with the passage, then lists and marks it", async () => {
    window.localStorage.setItem("hasSeenFirstTimeHint", "true");
    const core = storyCore({ titles: ["A"] });
    await openStory();
    await selectPassage();
    fireEvent.click(screen.getByTitle("Create Note"));
    vi.useRealTimers();
    const dialog = within(await screen.findByRole("dialog", { name: "Create Note" }));
    const passage = "a chosen passage here.";
    expect(dialog.getByText(new RegExp(passage))).toBeVisible();
    expect(dialog.getByRole("textbox", { name: /Notes/ })).toHaveValue(passage);
    fireEvent.click(dialog.getByRole("button", { name: "Save" }));
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
    expect(core.callsOf("create_note")).toEqual([
      { request: { title: passage, book_id: 1, chapter_index: 0, highlighted_text: passage } },
    ]);
    await waitFor(() =>
      expect(document.querySelector('[data-note-id="1"]')).toHaveTextContent(passage),
    );
    await waitFor(() => expect(screen.getByTestId("note-card")).toHaveTextContent(passage));
  });

  it("marks a note restored from the trash again, with the trash tab still open", async () => {
    window.localStorage.setItem("hasSeenFirstTimeHint", "true");
    const binned = { ...storyNote(4, "a chosen passage", 0), deleted_at: "2026-01-02 00:00:00" };
    const live: Note[] = [];
    storyCore({
      titles: ["A"],
      extra: {
        get_notes: () => [...live],
        get_trash_notes: () => (live.length ? [] : [binned]),
        restore_note: () => {
          live.push({ ...binned, deleted_at: null });
          return null;
        },
      },
    });
    await openStory();
    await screen.findByText(/a chosen passage here/);
    fireEvent.click(screen.getByRole("button", { name: "Trash" }));
    fireEvent.click(await screen.findByRole("button", { name: "Restore" }));
    await waitFor(() =>
      expect(document.querySelector('[data-note-id="4"]')).toHaveTextContent("a chosen passage"),
    );
    expect(screen.getByText("Trash is empty")).toBeVisible();
  });
});

describe("the reading view's header", () => {
  it("names a book the core stored as of no author and no title in the interface's words", async () => {
    storyCore({
      titles: ["One"],
      extra: {
        get_books: () => [
          { id: 1, title: "未知书籍", author: "未知作者", cover_image: null, progress: 0 },
        ],
      },
    });
    await openStory();
    expect(screen.getByRole("heading", { name: "Untitled book" })).toBeInTheDocument();
    expect(screen.getByText("Unknown author")).toBeInTheDocument();
  });
});
