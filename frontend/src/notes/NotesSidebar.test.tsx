// The notes sidebar against a fake core: what it loads when, what it lists, the filters and
// their requests, the trash tab, and lists and texts far longer than usual.
import { act, fireEvent, render, screen, within } from "@testing-library/react";
import i18n from "i18next";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Note } from "../core/types";
import { advance } from "../test/advance";
import { deferred, installFakeCore, type FakeHandlers } from "../test/fakeCore";
import { CATEGORIES, makeNote, TAGS } from "../test/noteFixtures";
import NotesSidebar from "./NotesSidebar";

const BOOK = 1;

function sidebarCore(notes: Note[], extra: FakeHandlers = {}) {
  return installFakeCore({
    get_categories: () => CATEGORIES,
    get_tags: () => TAGS,
    get_notes: () => notes,
    search_notes: () => notes,
    get_trash_notes: () => [],
    ...extra,
  });
}

function renderSidebar(props: Partial<Parameters<typeof NotesSidebar>[0]> = {}) {
  const onSelectNote = vi.fn();
  const onCreateNote = vi.fn();
  const sidebar = (changed: Partial<Parameters<typeof NotesSidebar>[0]> = {}) => (
    <NotesSidebar
      selectedNoteId={null}
      onSelectNote={onSelectNote}
      onCreateNote={onCreateNote}
      currentBookId={BOOK}
      {...props}
      {...changed}
    />
  );
  const view = render(sidebar());
  /** The same sidebar with some properties changed, as its parent draws it again. */
  const rerenderWith = (changed: Partial<Parameters<typeof NotesSidebar>[0]>) =>
    view.rerender(sidebar(changed));
  return { ...view, onSelectNote, onCreateNote, rerenderWith };
}

const cardTitles = () =>
  screen.queryAllByTestId("note-card").map((card) => card.firstElementChild?.textContent);
const listCalls = (core: ReturnType<typeof sidebarCore>) =>
  core.calls
    .filter((c) => c.cmd === "get_notes" || c.cmd === "search_notes")
    .map((c) => [c.cmd, c.args]);
const typeQuery = (text: string) =>
  fireEvent.change(screen.getByPlaceholderText("Search notes..."), { target: { value: text } });

beforeEach(() => {
  vi.useFakeTimers();
});

afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe("loading", () => {
  it("loads categories and tags, then the plain list on the next turn, of the open book only", async () => {
    const core = sidebarCore([
      makeNote(1, { title: "Mine" }),
      makeNote(2, { title: "Other book", book_id: 2 }),
      makeNote(3, { title: "No book", book_id: null }),
    ]);
    renderSidebar();
    expect(core.calls.map((c) => c.cmd)).toEqual(["get_categories", "get_tags"]);
    await advance();
    expect(listCalls(core)).toEqual([
      ["get_notes", { categoryId: null, tagId: null, bookId: BOOK }],
    ]);
    expect(cardTitles()).toEqual(["Mine"]);
  });

  it("reloads in place when the notes changed, keeping the query, the filters and the list until the answer", async () => {
    const tags = TAGS.filter((tag) => tag.id === 12);
    let notes = [makeNote(1, { title: "River one", tags })];
    const answer = deferred<Note[]>();
    const core = sidebarCore([], {
      search_notes: () => (notes.length > 1 ? answer.promise : notes),
    });
    const view = renderSidebar({ revision: 0 });
    await advance();
    typeQuery("river");
    fireEvent.click(screen.getByRole("button", { name: "#beta" }));
    await advance(300);
    notes = [makeNote(1, { title: "River one", tags }), makeNote(2, { title: "River two", tags })];
    view.rerender(
      <NotesSidebar
        selectedNoteId={1}
        onSelectNote={vi.fn()}
        onCreateNote={vi.fn()}
        currentBookId={BOOK}
        revision={1}
      />,
    );
    await advance();
    expect(cardTitles()).toEqual(["River one"]);
    await act(async () => answer.resolve(notes));
    expect(cardTitles()).toEqual(["River one", "River two"]);
    expect(screen.getByPlaceholderText("Search notes...")).toHaveValue("river");
    expect(screen.getByRole("button", { name: "#beta" })).toHaveAttribute("aria-pressed", "true");
    expect(listCalls(core).at(-1)).toEqual([
      "search_notes",
      { request: { query: "river", tag_ids: [12], sort_by: "created_at", sort_order: "DESC" } },
    ]);
  });

  it("shows a note that cannot be read with the core's reason on its card", async () => {
    sidebarCore([makeNote(1, { title: "Locked", content: null, unreadable: "密钥不对" })]);
    renderSidebar();
    await advance();
    expect(screen.getByTestId("note-card")).toHaveTextContent("This note cannot be read: 密钥不对");
  });

  it("shows the empty-list text with no notes of the book, and every note without a book", async () => {
    sidebarCore([makeNote(2, { title: "Other book", book_id: 2 })]);
    const view = renderSidebar();
    await advance();
    expect(screen.getByText("No notes yet")).toBeInTheDocument();
    view.unmount();
    renderSidebar({ currentBookId: null });
    await advance();
    expect(cardTitles()).toEqual(["Other book"]);
  });

  it("writes a failed load to the console and keeps the list it had", async () => {
    const error = vi.spyOn(console, "error").mockImplementation(() => undefined);
    let fail = false;
    sidebarCore([], {
      get_notes: () => {
        if (fail) throw "database is locked";
        return [makeNote(1, { title: "Kept" })];
      },
    });
    renderSidebar();
    await advance();
    fail = true;
    fireEvent.click(screen.getByRole("button", { name: "Concept" }));
    await advance();
    expect(cardTitles()).toEqual(["Kept"]);
    expect(error).toHaveBeenCalledWith("Failed to load", "database is locked");
  });
});

describe("search as typed", () => {
  it("searches 300 ms after the last keystroke, the query exactly as typed", async () => {
    const core = sidebarCore([]);
    renderSidebar();
    await advance();
    typeQuery("ri");
    await advance(200);
    typeQuery(" river ");
    await advance(299);
    expect(core.callsOf("search_notes")).toHaveLength(0);
    await advance(1);
    expect(core.callsOf("search_notes")).toEqual([
      { request: { query: " river ", sort_by: "created_at", sort_order: "DESC" } },
    ]);
  });

  it("treats a query of spaces as empty and clearing the box reloads the plain list at once", async () => {
    const core = sidebarCore([]);
    renderSidebar();
    await advance();
    typeQuery("river");
    await advance(300);
    typeQuery("   ");
    await advance();
    expect(listCalls(core).map(([cmd]) => cmd)).toEqual(["get_notes", "search_notes", "get_notes"]);
  });

  it("applies only the answer of the latest request: a slow search never replaces a newer list", async () => {
    const slow = deferred<Note[]>();
    sidebarCore([], {
      get_notes: () => [makeNote(1, { title: "Plain list" })],
      search_notes: () => slow.promise,
    });
    renderSidebar();
    await advance();
    typeQuery("riv");
    await advance(300);
    typeQuery("");
    await advance();
    expect(cardTitles()).toEqual(["Plain list"]);
    await act(async () => slow.resolve([makeNote(9, { title: "Stale search" })]));
    expect(cardTitles()).toEqual(["Plain list"]);
  });

  it("drops the answer of a search whose query was changed before it answered", async () => {
    const first = deferred<Note[]>();
    let searches = 0;
    sidebarCore([], {
      search_notes: () =>
        ++searches === 1 ? first.promise : [makeNote(2, { title: "river bank" })],
    });
    renderSidebar();
    await advance();
    typeQuery("riv");
    await advance(300);
    typeQuery("river b");
    await act(async () => first.resolve([makeNote(1, { title: "riv only" })]));
    expect(cardTitles()).toEqual([]);
    await advance(300);
    expect(cardTitles()).toEqual(["river bank"]);
  });
});

describe("filters", () => {
  it("sends no tag or the first tag and lists only the notes with every chosen tag; a query carries them all", async () => {
    const [alpha, beta] = [TAGS.find((t) => t.id === 11)!, TAGS.find((t) => t.id === 12)!];
    const core = sidebarCore([
      makeNote(1, { title: "Both", tags: [alpha, beta] }),
      makeNote(2, { title: "Beta only", tags: [beta] }),
      makeNote(3, { title: "None", tags: [] }),
    ]);
    renderSidebar();
    await advance();
    fireEvent.click(screen.getByRole("button", { name: "#beta" }));
    await advance();
    expect(cardTitles()).toEqual(["Both", "Beta only"]);
    fireEvent.click(screen.getByRole("button", { name: "#alpha" }));
    await advance();
    expect(cardTitles()).toEqual(["Both"]);
    typeQuery("x");
    await advance(300);
    expect(listCalls(core)).toEqual([
      ["get_notes", { categoryId: null, tagId: null, bookId: BOOK }],
      ["get_notes", { categoryId: null, tagId: 12, bookId: BOOK }],
      ["get_notes", { categoryId: null, tagId: 12, bookId: BOOK }],
      [
        "search_notes",
        { request: { query: "x", tag_ids: [12, 11], sort_by: "created_at", sort_order: "DESC" } },
      ],
    ]);
    expect(screen.getByRole("button", { name: "#beta" })).toHaveAttribute("aria-pressed", "true");
  });

  it("chooses one category at a time; the chosen chip again or the badge's cross clears it", async () => {
    const core = sidebarCore([]);
    renderSidebar();
    await advance();
    const chip = (name: string) => screen.getByRole("button", { name });
    fireEvent.click(chip("Question"));
    await advance();
    expect(chip("Question")).toHaveStyle({ backgroundColor: "#F59E0B" });
    expect(screen.getByTestId("category-badge")).toHaveTextContent("Question");
    fireEvent.click(chip("Action"));
    await advance();
    fireEvent.click(chip("Action"));
    await advance();
    fireEvent.click(chip("Concept"));
    await advance();
    fireEvent.click(within(screen.getByTestId("category-badge")).getByRole("button"));
    await advance();
    expect(core.callsOf("get_notes").map((args) => args.categoryId)).toEqual([
      null,
      3,
      4,
      null,
      1,
      null,
    ]);
    expect(screen.queryByTestId("category-badge")).toBeNull();
  });

  it("offers Clear All Filters only in the open panel while a filter is set; it resets everything", async () => {
    const core = sidebarCore([]);
    renderSidebar();
    await advance();
    fireEvent.click(screen.getByRole("button", { name: /Advanced Filter/ }));
    expect(screen.queryByRole("button", { name: "Clear All Filters" })).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Descending" }));
    fireEvent.change(screen.getByRole("combobox", { name: "Sort By" }), {
      target: { value: "title" },
    });
    expect(screen.queryByRole("button", { name: "Clear All Filters" })).toBeNull();
    // An empty date field draws its placeholder over itself; a set one shows its date.
    const drawnPlaceholders = () =>
      ["Start Date", "End Date"].filter((text) => screen.queryByText(text) !== null);
    expect(drawnPlaceholders()).toEqual(["Start Date", "End Date"]);
    fireEvent.change(screen.getByLabelText("Start Date"), { target: { value: "2024-01-01" } });
    expect(drawnPlaceholders()).toEqual(["End Date"]);
    fireEvent.click(screen.getByRole("button", { name: "#gamma" }));
    typeQuery("river");
    await advance(300);
    expect(core.callsOf("search_notes").at(-1)).toEqual({
      request: {
        query: "river",
        tag_ids: [13],
        start_date: "2024-01-01",
        sort_by: "title",
        sort_order: "ASC",
      },
    });
    fireEvent.click(screen.getByRole("button", { name: "Clear All Filters" }));
    await advance();
    expect(core.callsOf("get_notes").at(-1)).toEqual({
      categoryId: null,
      tagId: null,
      bookId: BOOK,
    });
    expect(screen.getByPlaceholderText("Search notes...")).toHaveValue("");
    expect(screen.getByRole("button", { name: "Descending" })).toHaveTextContent("D");
    expect(screen.getByRole("combobox", { name: "Sort By" })).toHaveValue("created_at");
    expect(screen.queryByRole("button", { name: "Clear All Filters" })).toBeNull();
  });

  it("has no tag filter without tags", async () => {
    sidebarCore([], { get_tags: () => [] });
    renderSidebar();
    await advance();
    expect(screen.queryByText("Tag Filter")).toBeNull();
    expect(within(screen.getByTestId("category-chips")).getAllByRole("button")).toHaveLength(4);
  });

  it("relabels the chips and reloads everything when the language changes", async () => {
    const core = sidebarCore([]);
    renderSidebar();
    await advance();
    const before = core.calls.length;
    await act(async () => {
      await i18n.changeLanguage("zh-CN");
    });
    await advance();
    expect(core.calls.slice(before).map((c) => c.cmd)).toEqual([
      "get_categories",
      "get_tags",
      "get_notes",
    ]);
    expect(screen.getByRole("button", { name: "疑问" })).toBeInTheDocument();
  });
});

describe("cards", () => {
  it("shows the card's parts and hands the listed record to onSelectNote", async () => {
    const note = makeNote(5, {
      title: "River",
      content: "Runs to the sea",
      highlighted_text: "the river",
      category_id: 2,
      category_name: "观点",
      tags: [TAGS[2], TAGS[0]],
      created_at: "2024-11-02 23:59:59",
    });
    sidebarCore([note, makeNote(6, { category_id: 99, category_name: "读书" })]);
    const { onSelectNote } = renderSidebar({ selectedNoteId: 6 });
    await advance();
    const [card, other] = screen.getAllByTestId("note-card");
    expect(card).toHaveTextContent('RiverRuns to the sea"the river"Opinion#gamma#alpha2024/11/2');
    expect(within(card).getByText("Opinion")).toHaveStyle({ color: "#10B981" });
    expect(within(other).getByText("读书").getAttribute("style")).toBeNull();
    expect(other).toHaveAttribute("aria-current", "true");
    expect(card).not.toHaveAttribute("aria-current");
    fireEvent.click(card);
    expect(onSelectNote).toHaveBeenCalledWith(note);
  });

  it("calls onCreateNote from the plus button", async () => {
    sidebarCore([]);
    const { onCreateNote } = renderSidebar();
    await advance();
    fireEvent.click(screen.getByRole("button", { name: "Create New Note" }));
    expect(onCreateNote).toHaveBeenCalledTimes(1);
  });
});

describe("trash tab", () => {
  it("hosts the trash panel and reloads the list at once after a restore", async () => {
    const core = sidebarCore([], {
      get_trash_notes: () => [makeNote(8, { title: "Binned", deleted_at: "2024-03-06 10:00:00" })],
      restore_note: () => null,
    });
    renderSidebar();
    await advance();
    typeQuery("river");
    fireEvent.click(screen.getByRole("button", { name: "Trash" }));
    await advance(300);
    expect(core.callsOf("search_notes")).toHaveLength(0);
    expect(screen.queryByPlaceholderText("Search notes...")).toBeNull();
    expect(screen.queryByRole("button", { name: "Create New Note" })).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Restore" }));
    await advance();
    expect(core.callsOf("search_notes")).toHaveLength(1);
    fireEvent.click(screen.getByRole("button", { name: "Notes" }));
    expect(screen.getByPlaceholderText("Search notes...")).toHaveValue("river");
    await advance(300);
    expect(core.callsOf("search_notes")).toHaveLength(2);
  });

  it("lists a note deleted from the note panel while it shows", async () => {
    let trash: Note[] = [];
    sidebarCore([], { get_trash_notes: () => trash });
    const view = renderSidebar({ revision: 0 });
    await advance();
    fireEvent.click(screen.getByRole("button", { name: "Trash" }));
    await advance();
    expect(screen.queryByText("Binned")).toBeNull();
    trash = [makeNote(8, { title: "Binned", deleted_at: "2024-03-06 10:00:00" })];
    view.rerenderWith({ revision: 1 });
    await advance();
    expect(screen.getByText("Binned")).toBeInTheDocument();
  });
});

describe("long inputs", () => {
  it("draws only the cards in and near view of ten thousand notes", async () => {
    // jsdom lays nothing out: a 600 px list of 120 px cards.
    vi.spyOn(HTMLElement.prototype, "clientHeight", "get").mockReturnValue(600);
    vi.spyOn(HTMLElement.prototype, "offsetHeight", "get").mockReturnValue(120);
    const notes = Array.from({ length: 10_000 }, (_, i) => makeNote(i + 1));
    sidebarCore(notes);
    renderSidebar();
    await advance();
    const drawn = screen.getAllByTestId("note-card").length;
    expect(drawn).toBeGreaterThan(0);
    expect(drawn).toBeLessThan(40);
  });

  it("draws a bounded part of a megabyte of content, a 10,000-character title and 200 tags", async () => {
    const tags = Array.from({ length: 200 }, (_, i) => ({
      id: 100 + i,
      name: `t${i}`,
      color: null,
    }));
    const note = makeNote(1, {
      title: "T".repeat(10_000),
      content: "c".repeat(1 << 20),
      highlighted_text: "h".repeat(1 << 20),
      tags,
    });
    sidebarCore([note]);
    const { onSelectNote } = renderSidebar();
    await advance();
    const card = screen.getByTestId("note-card");
    expect(card.textContent.length).toBeLessThan(3000);
    fireEvent.click(card);
    expect(onSelectNote.mock.calls[0][0]).toBe(note);
  });
});
