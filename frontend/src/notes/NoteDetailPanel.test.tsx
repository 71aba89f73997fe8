// The note panel against a fake core that stores updates: view mode, the autosave table, the
// fresh copy handed over after a save, saving by hand, cancelling, deleting, long notes.
import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { useState } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { resetPageLeaveForTests, runPageLeave } from "../core/pageLeave";
import type { Note } from "../core/types";
import { advance } from "../test/advance";
import { deferred, installFakeCore, type FakeHandlers } from "../test/fakeCore";
import { CATEGORIES, makeNote, TAGS } from "../test/noteFixtures";
import NoteDetailPanel from "./NoteDetailPanel";

const NOTE = makeNote(7, {
  title: "River",
  content: "Runs  to\nthe sea",
  category_id: 2,
  category_name: "观点",
  highlighted_text: "the river",
  tags: [TAGS[1], TAGS[0]],
  created_at: "2024-03-05 14:07:09",
  updated_at: "2024-03-06 08:00:00",
});

/** A store of notes behind `update_note`, answering as the core does. */
function storeCore(notes: Note[], extra: FakeHandlers = {}) {
  const store = new Map(notes.map((n) => [n.id, n]));
  const core = installFakeCore({
    update_note: ({ request: r }) => {
      const old = store.get(r.id)!;
      const updated: Note = {
        ...old,
        title: r.title as string,
        content: r.content === "" ? null : (r.content as string),
        // 0 clears the category; absent or null keeps it.
        category_id:
          r.category_id === 0 ? null : ((r.category_id as number | null) ?? old.category_id),
        tags: TAGS.filter((tag) => (r.tag_ids as number[]).includes(tag.id)),
        updated_at: "2024-03-07 10:00:00",
      };
      store.set(updated.id, updated);
      return updated;
    },
    delete_note: () => null,
    ...extra,
  });
  return { core, store };
}

/** The reading view's part: after each save it hands over a fresh copy from the store. */
function Host({ first, store }: { first: Note | null; store: Map<number, Note> }) {
  const [note, setNote] = useState(first);
  return (
    <>
      <button type="button" onClick={() => setNote(makeNote(8, { title: "Other" }))}>
        pick other
      </button>
      <NoteDetailPanel
        note={note}
        onUpdate={() => setNote((shown) => (shown ? { ...(store.get(shown.id) ?? shown) } : shown))}
        onDelete={() => setNote(null)}
        categories={CATEGORIES}
        tags={TAGS}
        onJumpToChapter={jumpToChapter}
        onJumpToNote={jumpToNote}
      />
    </>
  );
}

const jumpToChapter = vi.fn();
const jumpToNote = vi.fn();

function renderEditing(note: Note = NOTE, extra: FakeHandlers = {}) {
  const { core, store } = storeCore([note], extra);
  const { unmount } = render(<Host first={note} store={store} />);
  fireEvent.click(screen.getByRole("button", { name: "Edit" }));
  return { core, store, unmount };
}

const titleField = () => screen.getByRole("textbox", { name: "Title" });
const contentField = () => screen.getByRole("textbox", { name: "Content" });
const type = (field: HTMLElement, value: string) => fireEvent.change(field, { target: { value } });
const status = () => screen.queryByTestId("save-status")?.textContent ?? "idle";

beforeEach(() => {
  vi.useFakeTimers();
  vi.spyOn(console, "error").mockImplementation(() => undefined);
  jumpToChapter.mockReset();
  jumpToNote.mockReset();
});

afterEach(() => {
  resetPageLeaveForTests();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe("view mode", () => {
  it("prompts for a note when there is none", () => {
    storeCore([]);
    render(<Host first={null} store={new Map()} />);
    expect(screen.getByText("Select a note to view details")).toBeInTheDocument();
  });

  it("shows the note as handed over", () => {
    const { store } = storeCore([NOTE]);
    render(<Host first={NOTE} store={store} />);
    expect(screen.getByTestId("note-title")).toHaveTextContent("River");
    expect(screen.getByTestId("note-category")).toHaveTextContent("Opinion");
    expect(screen.getByTestId("note-category")).toHaveStyle({ color: "#10B981" });
    expect(screen.getByText('"the river"')).toBeInTheDocument();
    expect(screen.getByText("Runs to the sea").textContent).toBe("Runs  to\nthe sea");
    const panel = screen.getByTestId("note-detail-panel");
    expect(panel).toHaveTextContent("#beta#alpha");
    expect(panel).toHaveTextContent("Created: 2024/3/5 14:07:09");
    expect(panel).toHaveTextContent("Updated: 2024/3/6 08:00:00");
  });

  it.each([
    [0, true],
    [4, true],
    [null, false],
  ])("with chapter index %s shows the quick-jump bar: %s", (chapterIndex, shown) => {
    const note = makeNote(3, { chapter_index: chapterIndex, content: null });
    const { store } = storeCore([note]);
    render(<Host first={note} store={store} />);
    expect(screen.getByText("No Content")).toBeInTheDocument();
    expect(screen.queryByText("Quick Jump") !== null).toBe(shown);
    if (!shown) return;
    fireEvent.click(screen.getByRole("button", { name: "Jump to Chapter" }));
    fireEvent.click(screen.getByRole("button", { name: "Locate in Text" }));
    expect(jumpToChapter).toHaveBeenCalledWith(chapterIndex);
    expect(jumpToNote).toHaveBeenCalledWith(3);
  });
});

describe("a note that cannot be read", () => {
  const REASON =
    "笔记内容无法用当前的密钥解密（它是用别的密钥加密的，或已损坏），存储的原文保持不变";
  it("shows the core's reason in place of the text and offers no edit", () => {
    storeCore([]);
    const note = makeNote(5, { title: "Locked", content: null, unreadable: REASON });
    render(<Host first={note} store={new Map()} />);
    expect(screen.getByTestId("note-unreadable")).toHaveTextContent(
      `This note cannot be read: ${REASON}`,
    );
    expect(screen.queryByText("No Content")).toBeNull();
    expect(screen.queryByRole("button", { name: "Edit" })).toBeNull();
    expect(screen.getByRole("button", { name: "Delete" })).toBeInTheDocument();
  });
});

describe("autosave", () => {
  it.each<[string, (typeof NOTE)["title"] | null, () => void, boolean]>([
    ["a changed title", "Riverbank", () => type(titleField(), "Riverbank"), true],
    [
      "a change reverted within 2 s",
      null,
      () => {
        type(titleField(), "Riverbank");
        type(titleField(), "River");
      },
      false,
    ],
    ["a blank title", null, () => type(titleField(), "   "), false],
    [
      "tags in another order",
      null,
      () => {
        fireEvent.click(screen.getByRole("button", { name: "#beta" }));
        fireEvent.click(screen.getByRole("button", { name: "#beta" }));
      },
      false,
    ],
  ])("%s", async (_, savedTitle, edit, saves) => {
    const { core } = renderEditing();
    edit();
    await advance(2000);
    expect(core.callsOf("update_note")).toHaveLength(saves ? 1 : 0);
    expect(status()).toBe(saves ? "Saved" : "idle");
    if (savedTitle)
      expect(core.callsOf("update_note")[0]).toMatchObject({ request: { title: savedTitle } });
  });

  it("saves 2 s after the last change, restarting the timer at each change", async () => {
    const { core } = renderEditing();
    type(titleField(), "Riv");
    await advance(1500);
    type(titleField(), "Rive");
    await advance(1999);
    expect(core.callsOf("update_note")).toHaveLength(0);
    await advance(1);
    expect(core.callsOf("update_note")).toHaveLength(1);
  });

  it("sends the title untrimmed, empty content, no category and an empty tag list", async () => {
    const note = makeNote(9, { title: "T", content: "C", category_id: null, tags: [TAGS[0]] });
    const { core } = renderEditing(note);
    type(titleField(), "  spaced  ");
    type(contentField(), "");
    fireEvent.click(screen.getByRole("button", { name: "#alpha" }));
    await advance(2000);
    expect(core.callsOf("update_note")).toEqual([
      { request: { id: 9, title: "  spaced  ", content: "", category_id: 0, tag_ids: [] } },
    ]);
  });

  it("clears the category when No Category is chosen", async () => {
    const { core, store } = renderEditing();
    fireEvent.change(screen.getByRole("combobox", { name: "Category" }), { target: { value: "" } });
    await advance(2000);
    expect(core.callsOf("update_note")[0]).toEqual({
      request: {
        id: 7,
        title: "River",
        content: "Runs  to\nthe sea",
        category_id: 0,
        tag_ids: [12, 11],
      },
    });
    expect(store.get(7)?.category_id).toBeNull();
  });

  it("shows Saving... then Saved, keeps editing on the fresh copy, then idles after 3 s", async () => {
    const answer = deferred<Note>();
    const { core, store } = renderEditing(NOTE, {
      update_note: ({ request }) => {
        const r = request as { title: string; content: string };
        store.set(7, { ...NOTE, title: r.title, content: r.content });
        return answer.promise;
      },
    });
    type(titleField(), "Riverbank");
    await advance(2000);
    expect(status()).toBe("Saving...");
    // Typing goes on while the save is under way.
    type(contentField(), "typed during the save");
    await act(async () => answer.resolve(store.get(7)!));
    expect(status()).toBe("Saved");
    expect(titleField()).toHaveValue("Riverbank");
    expect(contentField()).toHaveValue("typed during the save");
    expect(screen.getByRole("button", { name: "Save" })).toBeInTheDocument();
    // What was typed during the save differs from the fresh copy: it is saved in turn.
    await advance(2000);
    expect(core.callsOf("update_note").map((c) => (c.request as Note).content)).toEqual([
      "Runs  to\nthe sea",
      "typed during the save",
    ]);
    await advance(2999);
    expect(status()).toBe("Saved");
    await advance(1);
    expect(status()).toBe("idle");
  });

  it("saves what was typed after the save again, against the fresh copy", async () => {
    const { core } = renderEditing();
    type(titleField(), "Riverbank");
    await advance(2000);
    type(contentField(), "more");
    await advance(2000);
    expect(core.callsOf("update_note").map((c) => (c.request as Note).content)).toEqual([
      "Runs  to\nthe sea",
      "more",
    ]);
    type(contentField(), "Runs  to\nthe sea");
    type(contentField(), "more");
    await advance(2000);
    expect(core.callsOf("update_note")).toHaveLength(2);
  });

  it("shows Save Failed and keeps editing when the save fails", async () => {
    const { core } = renderEditing(NOTE, {
      update_note: () => {
        throw "更新笔记失败: database is locked";
      },
    });
    type(titleField(), "Riverbank");
    await advance(2000);
    expect(status()).toBe("Save Failed");
    expect(console.error).toHaveBeenCalledWith("Save Failed", "更新笔记失败: database is locked");
    expect(titleField()).toHaveValue("Riverbank");
    type(titleField(), "Riverbanks");
    await advance(2000);
    expect(core.callsOf("update_note")).toHaveLength(2);
  });

  it.each<[string, (unmount: () => void) => unknown]>([
    [
      "another note is picked",
      () => fireEvent.click(screen.getByRole("button", { name: "pick other" })),
    ],
    ["the panel goes away", (unmount) => unmount()],
    ["the page goes away", () => runPageLeave()],
  ])("saves the change typed within 2 s when %s, once", async (_, leave) => {
    const { core, unmount } = renderEditing();
    type(titleField(), "Riverbank");
    await act(async () => {
      await leave(unmount);
    });
    expect(core.callsOf("update_note")).toEqual([
      {
        request: {
          id: 7,
          title: "Riverbank",
          content: "Runs  to\nthe sea",
          category_id: 2,
          tag_ids: [12, 11],
        },
      },
    ]);
    // The autosave of the note left does not send it a second time.
    await advance(2000);
    expect(core.callsOf("update_note")).toHaveLength(1);
  });

  it("sends nothing on leaving when nothing was changed or the change is saved", async () => {
    const { core } = renderEditing();
    await act(async () => runPageLeave());
    type(titleField(), "Riverbank");
    await advance(2000);
    await act(async () => runPageLeave());
    fireEvent.click(screen.getByRole("button", { name: "pick other" }));
    await advance(0);
    expect(core.callsOf("update_note")).toHaveLength(1);
    expect(screen.getByTestId("note-title")).toHaveTextContent("Other");
  });
});

describe("by hand", () => {
  it("refuses a blank title with an alert", async () => {
    const alerts = vi.spyOn(window, "alert").mockImplementation(() => undefined);
    const { core } = renderEditing();
    type(titleField(), " ");
    fireEvent.click(screen.getByRole("button", { name: "Save" }));
    expect(alerts).toHaveBeenCalledWith("Title cannot be empty");
    await advance(2000);
    expect(core.callsOf("update_note")).toHaveLength(0);
  });

  it("saves, ends edit mode and shows the saved note", async () => {
    const { core } = renderEditing();
    type(titleField(), "Riverbank");
    fireEvent.click(screen.getByRole("button", { name: "Save" }));
    await advance();
    expect(screen.getByTestId("note-title")).toHaveTextContent("Riverbank");
    await advance(2000);
    expect(core.callsOf("update_note")).toHaveLength(1);
  });

  it("alerts a failed save and keeps the edits", async () => {
    const alerts = vi.spyOn(window, "alert").mockImplementation(() => undefined);
    renderEditing(NOTE, {
      update_note: () => {
        throw "更新笔记失败: disk full";
      },
    });
    type(titleField(), "Riverbank");
    fireEvent.click(screen.getByRole("button", { name: "Save" }));
    await advance();
    expect(alerts).toHaveBeenCalledWith("Failed to update note");
    expect(console.error).toHaveBeenCalledWith("Failed to update note", "更新笔记失败: disk full");
    expect(status()).toBe("Save Failed");
    expect(titleField()).toHaveValue("Riverbank");
  });

  it("cancels: the note's values come back and nothing is saved", async () => {
    const { core } = renderEditing();
    type(titleField(), "Riverbank");
    fireEvent.click(screen.getByRole("button", { name: "Cancel" }));
    await advance(2000);
    expect(core.callsOf("update_note")).toHaveLength(0);
    fireEvent.click(screen.getByRole("button", { name: "Edit" }));
    expect(titleField()).toHaveValue("River");
  });
});

describe("delete", () => {
  it("asks, deletes and hands the id up; a refusal changes nothing", async () => {
    const confirmed = vi.spyOn(window, "confirm").mockReturnValueOnce(false).mockReturnValue(true);
    const { core, store } = storeCore([NOTE]);
    render(<Host first={NOTE} store={store} />);
    fireEvent.click(screen.getByRole("button", { name: "Delete" }));
    expect(confirmed).toHaveBeenCalledWith("Are you sure you want to delete this note?");
    expect(core.callsOf("delete_note")).toHaveLength(0);
    fireEvent.click(screen.getByRole("button", { name: "Delete" }));
    await advance();
    expect(core.callsOf("delete_note")).toEqual([{ id: 7 }]);
    expect(screen.getByText("Select a note to view details")).toBeInTheDocument();
  });

  it("alerts a failed delete and keeps the note shown", async () => {
    vi.spyOn(window, "confirm").mockReturnValue(true);
    const alerts = vi.spyOn(window, "alert").mockImplementation(() => undefined);
    const { store } = storeCore([NOTE], {
      delete_note: () => {
        throw "删除笔记失败: database is locked";
      },
    });
    render(<Host first={NOTE} store={store} />);
    fireEvent.click(screen.getByRole("button", { name: "Delete" }));
    await advance();
    expect(alerts).toHaveBeenCalledWith("Failed to delete note");
    expect(screen.getByTestId("note-title")).toHaveTextContent("River");
  });
});

describe("long notes", () => {
  it("shows a megabyte of content whole, in pieces, and saves it whole", async () => {
    const content = `${"line of a long note\n".repeat(40_000)}${"x".repeat(300_000)}`;
    const tags = Array.from({ length: 200 }, (_, i) => ({
      id: 100 + i,
      name: `t${i}`,
      color: null,
    }));
    const note = makeNote(5, { title: "T".repeat(10_000), content, tags });
    const { core, store } = storeCore([note]);
    render(<Host first={note} store={store} />);
    const shown = screen.getByTestId("note-detail-panel").querySelector(".whitespace-pre-wrap")!;
    expect(shown.textContent).toBe(content);
    expect(shown.children.length).toBeGreaterThan(100);
    expect(within(screen.getByTestId("note-detail-panel")).getAllByText(/^#t\d+$/)).toHaveLength(
      200,
    );
    fireEvent.click(screen.getByRole("button", { name: "Edit" }));
    type(contentField(), `${content}!`);
    await advance(2000);
    const sent = core.callsOf("update_note")[0].request as Note;
    expect(sent.content).toBe(`${content}!`);
    expect(sent.title).toHaveLength(10_000);
  });
});
