// The application frame against a fake core: the library list and its percentages, the import
// button, the three import events and their notices, stale reloads, view switching.
import { act, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { Book, ChapterInfo, ReadingProgress } from "../core/types";
import { deferred, installFakeCore, type FakeHandlers } from "../test/fakeCore";
import { noteStatistics } from "../test/noteStatistics";
import "../test/laterViews";
import ImmersiveApp from "./ImmersiveApp";

interface FakeBook {
  book: Book;
  chapters: number;
  saved: ReadingProgress | null | "fail";
  /** Left out of get_library_progress's answer (a book listed after it was read). */
  unread?: boolean;
}

const book = (id: number, title: string): Book => ({
  id,
  title,
  author: `Author ${id}`,
  cover_image: null,
  progress: 0,
});

function libraryCore(books: FakeBook[], extra: FakeHandlers = {}) {
  const find = (id: unknown) => books.find((b) => b.book.id === id)!;
  return installFakeCore({
    get_books: () => books.map((b) => b.book),
    get_book_details: ({ id }) => {
      const entry = find(id);
      return Array.from({ length: entry.chapters }, (_, i): ChapterInfo => ({
        id: String(i + 1),
        title: `C${i}`,
        heading_level: null,
      }));
    },
    get_reading_progress: ({ bookId }) => {
      const entry = find(bookId);
      if (entry.saved === "fail") throw "database is locked";
      return entry.saved;
    },
    get_library_progress: () =>
      books
        .filter((b) => !b.unread)
        .map((b) => {
          if (b.saved === "fail") throw "database is locked";
          return {
            book_id: b.book.id,
            chapter_count: b.chapters,
            chapter_index: b.saved?.chapter_index ?? null,
          };
        }),
    get_categories: () => [],
    get_tags: () => [],
    ...extra,
  });
}

const cards = () => screen.queryAllByTestId("book-card");
const cardText = (title: string) =>
  cards().find((card) => within(card).queryByText(title))?.textContent ?? "";
const notices = () =>
  [...document.querySelectorAll("[data-toast-type]")].map((notice) => notice.textContent);

afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe("library list", () => {
  it("shows the empty-library text for an empty library", async () => {
    const core = libraryCore([]);
    render(<ImmersiveApp />);
    await waitFor(() => expect(core.callsOf("get_books")).toHaveLength(1));
    expect(screen.getByText("No books in library")).toBeInTheDocument();
  });

  it.each([
    ["no books", () => [], true],
    ["a book", () => [book(1, "Kept")], false],
  ])(
    "shows Loading... until the first load has answered, then the empty-library text for %s: %s",
    async (_, answer, empty) => {
      vi.spyOn(console, "error").mockImplementation(() => undefined);
      const list = deferred<void>();
      libraryCore([{ book: book(1, "Kept"), chapters: 1, saved: null }], {
        get_books: async () => {
          await list.promise;
          return answer();
        },
      });
      render(<ImmersiveApp />);
      await act(async () => undefined);
      expect(screen.getByTestId("library-view")).toBeInTheDocument();
      expect(screen.queryByText("No books in library")).toBeNull();
      expect(screen.getByText("Loading...")).toBeInTheDocument();
      await act(async () => list.resolve());
      await waitFor(() =>
        expect(screen.queryByText("No books in library") !== null || cards().length > 0).toBe(true),
      );
      expect(screen.queryByText("No books in library") !== null).toBe(empty);
      expect(screen.queryByText("Loading...")).toBeNull();
    },
  );

  it.each([
    ["the first book list", "get_books", "file is not a database"],
    [
      "the first category list",
      "get_categories",
      "获取加密密钥失败: 缺少密钥文件: /data/encryption.key",
    ],
  ] as const)(
    "a failure of %s shows the library's error screen with the core's text, then a retry",
    async (_, command, text) => {
      vi.spyOn(console, "error").mockImplementation(() => undefined);
      let failing = true;
      libraryCore([{ book: book(1, "Kept"), chapters: 1, saved: null }], {
        [command]: () => {
          if (failing) throw text;
          return [];
        },
      });
      render(<ImmersiveApp />);
      const screenShown = await screen.findByTestId("library-error");
      expect(within(screenShown).getByText("The library cannot be opened")).toBeInTheDocument();
      expect(within(screenShown).getByTestId("fault-cause")).toHaveTextContent(text);
      expect(
        within(screenShown).getByText("Nothing in the library was changed."),
      ).toBeInTheDocument();
      expect(screen.queryByText("No books in library")).toBeNull();
      failing = false;
      fireEvent.click(screen.getByRole("button", { name: "Try again" }));
      await waitFor(() => expect(screen.queryByTestId("library-error")).toBeNull());
      expect(screen.getByTestId("library-view")).toBeInTheDocument();
    },
  );

  it("keeps the list shown when a later reload fails", async () => {
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    let failing = false;
    const core = libraryCore([{ book: book(1, "Kept"), chapters: 1, saved: null }], {
      get_books: () => {
        if (failing) throw "database is locked";
        return [book(1, "Kept")];
      },
    });
    render(<ImmersiveApp />);
    await core.listening("book-added");
    await waitFor(() => expect(cards()).toHaveLength(1));
    failing = true;
    act(() => core.emit("book-added", 2));
    await waitFor(() => expect(core.callsOf("get_books")).toHaveLength(2));
    await act(async () => undefined);
    expect(screen.queryByTestId("library-error")).toBeNull();
    expect(cards()).toHaveLength(1);
  });

  it("computes each card's percentage from its chapter count and saved chapter", async () => {
    const core = libraryCore([
      { book: book(6, "Eight first"), chapters: 8, saved: { chapter_index: 0, scroll_offset: 0 } },
      { book: book(5, "Eight last"), chapters: 8, saved: { chapter_index: 7, scroll_offset: 9 } },
      { book: book(4, "Beyond"), chapters: 3, saved: { chapter_index: 5, scroll_offset: 0 } },
      { book: book(3, "Parsing"), chapters: 0, saved: { chapter_index: 2, scroll_offset: 0 } },
      { book: book(2, "Never read"), chapters: 4, saved: null },
      {
        book: book(1, "Just added"),
        chapters: 2,
        saved: { chapter_index: 1, scroll_offset: 0 },
        unread: true,
      },
    ]);
    render(<ImmersiveApp />);
    await waitFor(() => expect(cards()).toHaveLength(6));
    expect(cards().map((c) => within(c).getByRole("heading").textContent)).toEqual([
      "Eight first",
      "Eight last",
      "Beyond",
      "Parsing",
      "Never read",
      "Just added",
    ]);
    const table: Array<[string, number]> = [
      ["Eight first", 13],
      ["Eight last", 100],
      ["Beyond", 100],
      ["Parsing", 0],
      ["Never read", 0],
      ["Just added", 0],
    ];
    for (const [title, percentage] of table) {
      expect(cardText(title), title).toContain(`${percentage}% Read`);
    }
    // Two commands for the whole list, not two per book.
    expect(core.callsOf("get_books")).toHaveLength(1);
    expect(core.callsOf("get_library_progress")).toHaveLength(1);
    expect(core.callsOf("get_book_details")).toEqual([]);
    expect(core.callsOf("get_reading_progress")).toEqual([]);
  });

  it("shows every card at 0 % and names each book when the percentages cannot be read", async () => {
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    libraryCore([
      { book: book(2, "Read"), chapters: 8, saved: { chapter_index: 7, scroll_offset: 0 } },
      { book: book(1, "Locked"), chapters: 2, saved: "fail" },
    ]);
    render(<ImmersiveApp />);
    await waitFor(() => expect(cards()).toHaveLength(2));
    expect(cardText("Read")).toContain("0% Read");
    expect(cardText("Locked")).toContain("0% Read");
    expect(console.error).toHaveBeenCalledWith(
      '❌ 加载书籍 "Read" 进度失败:',
      "database is locked",
    );
    expect(console.error).toHaveBeenCalledWith(
      '❌ 加载书籍 "Locked" 进度失败:',
      "database is locked",
    );
  });

  it("keeps the newest reload's list when an older reload answers last", async () => {
    const first = deferred<Book[]>();
    let calls = 0;
    const core = libraryCore([], {
      get_books: () => (++calls === 1 ? first.promise : [book(2, "New")]),
      get_book_details: () => [],
      get_reading_progress: () => null,
    });
    render(<ImmersiveApp />);
    await core.listening("book-added");
    act(() => core.emit("book-added", 2));
    await waitFor(() => expect(cards()).toHaveLength(1));
    await act(async () => first.resolve([book(1, "Old")]));
    expect(cards().map((c) => within(c).getByRole("heading").textContent)).toEqual(["New"]);
  });
});

describe("import button", () => {
  it("reads Processing... while the import runs, then reports success", async () => {
    const upload = deferred<string>();
    libraryCore([], { upload_epub_file: () => upload.promise });
    render(<ImmersiveApp />);
    const button = screen.getByRole("button", { name: "Import EPUB" });
    fireEvent.click(button);
    expect(button).toBeDisabled();
    expect(button).toHaveTextContent("Processing...");
    await act(async () => upload.resolve("导入成功，正在后台处理..."));
    expect(button).toBeEnabled();
    expect(button).toHaveTextContent("Import EPUB");
    expect(notices()).toEqual(["Processing..."]);
  });

  it.each(["用户取消操作", "UNIQUE constraint failed: books.file_path"])(
    "shows the core's refusal %j as an error notice",
    async (text) => {
      vi.spyOn(console, "error").mockImplementation(() => undefined);
      libraryCore([], {
        upload_epub_file: () => {
          throw text;
        },
      });
      render(<ImmersiveApp />);
      fireEvent.click(screen.getByRole("button", { name: "Import EPUB" }));
      await waitFor(() => expect(notices()).toEqual([`Upload failed: ${text}`]));
      expect(screen.getByRole("alert")).toBeInTheDocument();
      expect(console.error).toHaveBeenCalledWith("Upload Failed:", text);
      expect(screen.getByRole("button", { name: "Import EPUB" })).toBeEnabled();
    },
  );
});

describe("import events", () => {
  async function mounted() {
    const books: FakeBook[] = [];
    const core = libraryCore(books);
    render(<ImmersiveApp />);
    await core.listening("book-added", "import-progress", "import-error");
    await waitFor(() => expect(core.callsOf("get_books")).toHaveLength(1));
    return { core, books };
  }

  it("subscribes to the three events and unsubscribes on unmount", async () => {
    const core = libraryCore([]);
    const { unmount } = render(<ImmersiveApp />);
    await core.listening("book-added", "import-progress", "import-error");
    const listened = core.callsOf("plugin:event|listen");
    expect(listened.map((a) => a.event).sort()).toEqual([
      "book-added",
      "import-error",
      "import-progress",
    ]);
    for (const args of listened) expect(args.target).toEqual({ kind: "Any" });
    unmount();
    expect(
      core
        .callsOf("plugin:event|unlisten")
        .map((a) => a.event)
        .sort(),
    ).toEqual(["book-added", "import-error", "import-progress"]);
  });

  it("adds the card of a book-added event at once, at 0 %", async () => {
    const { core, books } = await mounted();
    books.push({ book: book(1, "Fresh"), chapters: 0, saved: null });
    act(() => core.emit("book-added", 1));
    await waitFor(() => expect(cards()).toHaveLength(1));
    expect(cardText("Fresh")).toContain("0% Read");
    expect(notices()).toEqual([]);
  });

  it.each(["parsing", "saving"])("ignores import-progress with the status %s", async (status) => {
    const { core } = await mounted();
    act(() => core.emit("import-progress", { book_id: 1, progress: 0.5, status }));
    await act(async () => undefined);
    expect(core.callsOf("get_books")).toHaveLength(1);
    expect(notices()).toEqual([]);
  });

  it("changes the import's Processing... notice into its outcome where it stands", async () => {
    const core = libraryCore([], { upload_epub_file: () => "导入成功，正在后台处理..." });
    render(<ImmersiveApp />);
    await core.listening("book-added", "import-progress", "import-error");
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    for (const [outcome, shown, type] of [
      [
        () => core.emit("import-progress", { book_id: 1, progress: 1, status: "completed" }),
        "Processing... Success",
        "success",
      ],
      [
        () => core.emit("import-error", { book_id: 2, error: "不支持的文件格式" }),
        "Upload failed: 不支持的文件格式",
        "error",
      ],
    ] as const) {
      fireEvent.click(screen.getByRole("button", { name: "Import EPUB" }));
      await waitFor(() => expect(notices()).toEqual(["Processing..."]));
      act(outcome);
      expect(notices()).toEqual([shown]);
      expect(document.querySelector("[data-toast-type]")).toHaveAttribute("data-toast-type", type);
      fireEvent.click(screen.getByRole("button", { name: "Close" }));
      expect(notices()).toEqual([]);
    }
  });

  it("shows a completed book's import-error as a warning, not a failure", async () => {
    const { core } = await mounted();
    const warned = vi.spyOn(console, "warn").mockImplementation(() => undefined);
    const text = "以下章节未能读取: chapter-3.xhtml";
    act(() => core.emit("import-progress", { book_id: 4, progress: 1, status: "completed" }));
    act(() => core.emit("import-error", { book_id: 4, error: text }));
    const warning = document.querySelector("[data-toast-type='warning']");
    expect(warning).toHaveTextContent(`Imported with a warning: ${text}`);
    expect(notices().some((n) => n?.includes("Upload failed"))).toBe(false);
    expect(warned).toHaveBeenCalledWith("Imported with a warning", { book_id: 4, error: text });
  });

  it("reloads and stacks a 3000 ms notice for every completed import", async () => {
    const { core } = await mounted();
    vi.useFakeTimers();
    act(() => core.emit("import-progress", { book_id: 1, progress: 1, status: "completed" }));
    act(() => core.emit("import-progress", { book_id: 2, progress: 1, status: "completed" }));
    expect(notices()).toEqual(["Processing... Success", "Processing... Success"]);
    expect(core.callsOf("get_books")).toHaveLength(3);
    act(() => void vi.advanceTimersByTime(2999));
    expect(notices()).toHaveLength(2);
    act(() => void vi.advanceTimersByTime(1));
    expect(notices()).toEqual([]);
  });

  it("shows an import error for 5000 ms, logs it and reloads", async () => {
    const { core } = await mounted();
    const logged = vi.spyOn(console, "error").mockImplementation(() => undefined);
    vi.useFakeTimers();
    const payload = { book_id: 3, error: "不支持的文件格式" };
    act(() => core.emit("import-error", payload));
    expect(notices()).toEqual(["Upload failed: 不支持的文件格式"]);
    expect(logged).toHaveBeenCalledWith("Import error", payload);
    expect(core.callsOf("get_books")).toHaveLength(2);
    act(() => void vi.advanceTimersByTime(4999));
    expect(notices()).toHaveLength(1);
    act(() => void vi.advanceTimersByTime(1));
    expect(notices()).toEqual([]);
  });
});

describe("views", () => {
  // The dialog's script comes after the first paint: a click before it has arrived, also
  // before the first list has answered, still opens it.
  it.each([
    ["the first list has answered", true],
    ["the first list has not answered yet", false],
  ])("the header's settings button opens the settings dialog once %s", async (_, answered) => {
    const list = deferred<void>();
    libraryCore([], {
      get_books: async () => {
        await list.promise;
        return [];
      },
    });
    render(<ImmersiveApp />);
    if (answered) {
      await act(async () => list.resolve());
      await screen.findByText("No books in library");
    }
    fireEvent.click(screen.getByRole("button", { name: "Global Settings" }));
    expect(await screen.findByRole("tab", { name: "General" })).toBeInTheDocument();
    await act(async () => list.resolve());
  });

  it("switches between the library and the analytics view by the navigation buttons", async () => {
    libraryCore([], {
      get_note_statistics: () => noteStatistics(),
      get_category_statistics: () => [],
      get_tag_statistics: () => [],
    });
    render(<ImmersiveApp />);
    fireEvent.click(screen.getByRole("button", { name: "Analytics" }));
    // The first change may wait for the view's script chunk.
    expect(await screen.findByTestId("analytics-view")).toBeInTheDocument();
    fireEvent.click(screen.getByRole("button", { name: "Analytics" }));
    expect(screen.getByTestId("analytics-view")).toBeInTheDocument();
    fireEvent.click(screen.getByRole("button", { name: "Library" }));
    expect(screen.getByTestId("library-view")).toBeInTheDocument();
  });

  it("opens a book at its saved chapter and saves the position when going back", async () => {
    const core = libraryCore(
      [{ book: book(1, "Story"), chapters: 5, saved: { chapter_index: 3, scroll_offset: 0 } }],
      {
        get_chapter_content: () => ({ content: "<p>x</p>", render_mode: "irp" }),
        save_reading_progress: () => null,
      },
    );
    window.localStorage.setItem("hasSeenFirstTimeHint", "true");
    render(<ImmersiveApp />);
    await waitFor(() => expect(cards()).toHaveLength(1));
    fireEvent.click(cards()[0]);
    await waitFor(() => expect(screen.getByTestId("chapter-title")).toHaveTextContent("C3"));
    expect(core.callsOf("get_chapter_content")).toEqual([{ bookId: 1, chapterId: 4 }]);
    // The chapter area's own offset is saved, rounded to whole pixels.
    screen.getByTestId("chapter-area").scrollTop = 480.4;
    fireEvent.click(screen.getByRole("button", { name: "Back to Library" }));
    await waitFor(() => expect(screen.getByTestId("library-view")).toBeInTheDocument());
    expect(core.callsOf("save_reading_progress")).toEqual([
      { bookId: 1, chapterIndex: 3, scrollOffset: 480 },
    ]);
  });

  // The window may take its size after the page has started (maximised to a small screen).
  it.each([
    [1400, 800, "false"],
    [800, 1400, "true"],
  ])(
    "opens the contents drawer by the window's width when a book is shown: %i at the start, %i then",
    async (atStart, atOpening, open) => {
      libraryCore([{ book: book(1, "Story"), chapters: 2, saved: null }], {
        get_chapter_content: () => ({ content: "<p>x</p>", render_mode: "irp" }),
      });
      window.localStorage.setItem("hasSeenFirstTimeHint", "true");
      const width = window.innerWidth;
      try {
        window.innerWidth = atStart;
        render(<ImmersiveApp />);
        await waitFor(() => expect(cards()).toHaveLength(1));
        window.innerWidth = atOpening;
        fireEvent.click(cards()[0]);
        await waitFor(() => expect(screen.getByTestId("chapter-title")).toBeInTheDocument());
        expect(screen.getByTestId("toc-drawer")).toHaveAttribute("data-open", open);
      } finally {
        window.innerWidth = width;
      }
    },
  );

  it("opens the book clicked last when an earlier opening answers later", async () => {
    const slow = deferred<ReadingProgress | null>();
    let opening = false;
    libraryCore(
      [
        { book: book(2, "Second"), chapters: 2, saved: null },
        { book: book(1, "First"), chapters: 2, saved: null },
      ],
      {
        // While the library loads every answer is immediate; the first opening then waits.
        get_reading_progress: ({ bookId }) => (opening && bookId === 1 ? slow.promise : null),
        get_chapter_content: () => ({ content: "x", render_mode: "irp" }),
      },
    );
    render(<ImmersiveApp />);
    await waitFor(() => expect(cards()).toHaveLength(2));
    opening = true;
    fireEvent.click(cards()[1]);
    fireEvent.click(cards()[0]);
    const title = () => within(screen.getByRole("banner")).getByRole("heading", { level: 1 });
    await waitFor(() => expect(title()).toHaveTextContent("Second"));
    await act(async () => slow.resolve(null));
    expect(title()).toHaveTextContent("Second");
  });
});

describe("first-time hint", () => {
  async function openStory(saved: ReadingProgress | null) {
    libraryCore([{ book: book(1, "Story"), chapters: 3, saved }], {
      get_chapter_content: () => ({ content: "<p>x</p>", render_mode: "irp" }),
      save_reading_progress: () => null,
    });
    render(<ImmersiveApp />);
    await waitFor(() => expect(cards()).toHaveLength(1));
    vi.useFakeTimers({ shouldAdvanceTime: true });
    fireEvent.click(cards()[0]);
    await waitFor(() => expect(screen.getByTestId("chapter-title")).toBeInTheDocument());
  }

  const hint = () => screen.queryByRole("dialog", { name: "💡 Tips" });

  it.each([
    [null, true],
    ["", true],
    ["true", false],
    ["false", false],
  ])("with the stored flag %j shows the hint 1000 ms after opening: %s", async (flag, shown) => {
    if (flag !== null) window.localStorage.setItem("hasSeenFirstTimeHint", flag);
    await openStory(null);
    expect(hint()).toBeNull();
    act(() => void vi.advanceTimersByTime(1000));
    expect(hint() !== null).toBe(shown);
  });

  it("stores the flag when closed, so it never shows again", async () => {
    await openStory(null);
    act(() => void vi.advanceTimersByTime(1000));
    fireEvent.click(within(hint()!).getByRole("button", { name: "Close" }));
    expect(hint()).toBeNull();
    expect(window.localStorage.getItem("hasSeenFirstTimeHint")).toBe("true");
  });

  async function backAndOpenAgain() {
    fireEvent.click(screen.getByRole("button", { name: "Back to Library" }));
    await waitFor(() => expect(cards()).toHaveLength(1));
    fireEvent.click(cards()[0]);
    await waitFor(() => expect(screen.getByTestId("chapter-title")).toBeInTheDocument());
  }

  it("shows once and stays closed after Got it when the book was opened twice within a second", async () => {
    await openStory(null);
    act(() => void vi.advanceTimersByTime(600));
    await backAndOpenAgain();
    let shown = 0;
    for (let step = 0; step < 30; step++) {
      act(() => void vi.advanceTimersByTime(100));
      if (!hint()) continue;
      shown += 1;
      fireEvent.click(within(hint()!).getByRole("button", { name: "Got it" }));
    }
    expect(shown).toBe(1);
  });

  it("comes at once at the next opening when the book was left before it showed", async () => {
    await openStory(null);
    act(() => void vi.advanceTimersByTime(600));
    fireEvent.click(screen.getByRole("button", { name: "Back to Library" }));
    await waitFor(() => expect(cards()).toHaveLength(1));
    act(() => void vi.advanceTimersByTime(1000));
    fireEvent.click(cards()[0]);
    await waitFor(() => expect(screen.getByTestId("chapter-title")).toBeInTheDocument());
    expect(hint()).not.toBeNull();
  });

  it("checks the stored flag when its timer fires", async () => {
    await openStory(null);
    window.localStorage.setItem("hasSeenFirstTimeHint", "true");
    act(() => void vi.advanceTimersByTime(1000));
    expect(hint()).toBeNull();
  });

  it("is not offered when the saved chapter lies beyond the book", async () => {
    await openStory({ chapter_index: 9, scroll_offset: 300 });
    expect(screen.getByTestId("chapter-title")).toHaveTextContent("C0");
    act(() => void vi.advanceTimersByTime(2000));
    expect(hint()).toBeNull();
  });
});
