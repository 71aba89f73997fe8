// The create-note dialog against a fake core: opening (lists, focus, the passage's title),
// saving with its request, the empty-title alert, failures, and closing.
import { act, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { advance } from "../test/advance";
import { installFakeCore, type FakeHandlers } from "../test/fakeCore";
import { CATEGORIES, makeNote, TAGS } from "../test/noteFixtures";
import CreateNoteDialog from "./CreateNoteDialog";

function dialogCore(extra: FakeHandlers = {}) {
  return installFakeCore({
    get_categories: () => CATEGORIES,
    get_tags: () => TAGS,
    create_note: () => makeNote(50),
    ...extra,
  });
}

interface Props {
  isOpen?: boolean;
  highlightedText?: string;
  bookId?: number;
  chapterIndex?: number;
}

function renderDialog(props: Props = {}) {
  const onClose = vi.fn();
  const onSuccess = vi.fn();
  const element = (p: Props) => (
    <CreateNoteDialog
      isOpen={p.isOpen ?? true}
      onClose={onClose}
      onSuccess={onSuccess}
      highlightedText={p.highlightedText ?? ""}
      bookId={p.bookId ?? 3}
      chapterIndex={p.chapterIndex ?? 0}
    />
  );
  const view = render(element(props));
  return { onClose, onSuccess, rerender: (p: Props) => view.rerender(element(p)) };
}

const titleField = () => screen.getByRole("textbox", { name: /Notes/ });
const contentField = () => screen.getByRole("textbox", { name: "Content" });
const type = (field: HTMLElement, value: string) => fireEvent.change(field, { target: { value } });
const save = () => fireEvent.click(screen.getByRole("button", { name: "Save" }));

beforeEach(() => {
  vi.useFakeTimers();
  vi.spyOn(console, "error").mockImplementation(() => undefined);
});

afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe("opening", () => {
  it("draws nothing while closed and loads the lists each time it opens", async () => {
    const core = dialogCore();
    const { rerender } = renderDialog({ isOpen: false });
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(core.calls).toHaveLength(0);
    rerender({ isOpen: true });
    await advance();
    screen.getByRole("option", { name: "观点" });
    rerender({ isOpen: false });
    rerender({ isOpen: true });
    await advance();
    expect(core.callsOf("get_tags")).toHaveLength(2);
    expect(core.callsOf("get_categories")).toHaveLength(2);
  });

  it("shows stored category names, the tags, and focuses the title field", async () => {
    dialogCore();
    renderDialog();
    await advance();
    screen.getByRole("button", { name: "#gamma" });
    expect(screen.getAllByRole("option").map((o) => o.textContent)).toEqual([
      "Category",
      "概念",
      "观点",
      "疑问",
      "行动",
    ]);
    expect(titleField()).toHaveFocus();
  });

  it("titles a note from a passage with its first 50 units, without an ellipsis", async () => {
    dialogCore();
    const passage = `${"第一章的一段很长的文字".repeat(6)}`;
    renderDialog({ highlightedText: passage });
    expect(titleField()).toHaveValue(passage.slice(0, 50));
    expect(screen.getByText(`"${passage}"`)).toBeInTheDocument();
  });

  it("takes a new passage handed over while open", async () => {
    dialogCore();
    const { rerender } = renderDialog({ highlightedText: "first" });
    rerender({ highlightedText: "second passage" });
    expect(titleField()).toHaveValue("second passage");
  });

  it("keeps the lists it had when a load fails", async () => {
    let fail = false;
    dialogCore({
      get_tags: () => {
        if (fail) throw "database is locked";
        return TAGS;
      },
    });
    const { rerender } = renderDialog();
    await advance();
    screen.getByRole("button", { name: "#alpha" });
    fail = true;
    rerender({ isOpen: false });
    rerender({ isOpen: true });
    await advance();
    expect(console.error).toHaveBeenCalledWith("Failed to load", "database is locked");
    expect(screen.getByRole("button", { name: "#alpha" })).toBeInTheDocument();
  });
});

describe("saving", () => {
  it("sends the trimmed fields, the passage, the book and chapter 0, tags in picking order", async () => {
    const core = dialogCore();
    const { onSuccess, onClose } = renderDialog({ highlightedText: " the river runs " });
    await advance();
    screen.getByRole("button", { name: "#gamma" });
    type(titleField(), "  读书笔记😀  ");
    type(contentField(), "  想法  ");
    fireEvent.change(screen.getByRole("combobox", { name: "Category" }), {
      target: { value: "3" },
    });
    fireEvent.click(screen.getByRole("button", { name: "#gamma" }));
    fireEvent.click(screen.getByRole("button", { name: "#alpha" }));
    save();
    await advance();
    expect(onClose).toHaveBeenCalled();
    expect(core.callsOf("create_note")).toEqual([
      {
        request: {
          title: "读书笔记😀",
          content: "想法",
          category_id: 3,
          book_id: 3,
          chapter_index: 0,
          highlighted_text: " the river runs ",
          tag_ids: [13, 11],
        },
      },
    ]);
    expect(onSuccess.mock.invocationCallOrder[0]).toBeLessThan(onClose.mock.invocationCallOrder[0]);
  });

  it("alerts an empty title and sends nothing", async () => {
    const core = dialogCore();
    const alerts = vi.spyOn(window, "alert").mockImplementation(() => undefined);
    renderDialog();
    type(titleField(), "   ");
    save();
    expect(alerts).toHaveBeenCalledWith("Create Note: Error");
    expect(core.callsOf("create_note")).toHaveLength(0);
    expect(screen.getByRole("dialog")).toBeInTheDocument();
  });

  it("keeps everything entered after a failure; Cancel then clears the form", async () => {
    dialogCore({
      create_note: () => {
        throw "创建笔记失败: FOREIGN KEY constraint failed";
      },
    });
    const alerts = vi.spyOn(window, "alert").mockImplementation(() => undefined);
    const { onSuccess, onClose, rerender } = renderDialog();
    type(titleField(), "Kept");
    type(contentField(), "Also kept");
    save();
    await advance();
    expect(alerts).toHaveBeenCalledWith("Failed to save");
    expect(console.error).toHaveBeenCalledWith(
      "Failed to save",
      "创建笔记失败: FOREIGN KEY constraint failed",
    );
    expect(onSuccess).not.toHaveBeenCalled();
    expect(titleField()).toHaveValue("Kept");
    fireEvent.click(screen.getByRole("button", { name: "Cancel" }));
    expect(onClose).toHaveBeenCalledTimes(1);
    rerender({ isOpen: false });
    rerender({ isOpen: true });
    expect(titleField()).toHaveValue("");
    expect(contentField()).toHaveValue("");
  });

  it("creates one note however often Save is pressed while it is being created", async () => {
    let finish: () => void = () => undefined;
    const core = dialogCore({
      create_note: () => new Promise((resolve) => (finish = () => resolve(makeNote(50)))),
    });
    const { onSuccess } = renderDialog();
    type(titleField(), "Once");
    save();
    save();
    await act(async () => finish());
    expect(core.callsOf("create_note")).toHaveLength(1);
    expect(onSuccess).toHaveBeenCalledTimes(1);
  });

  it("closes only by its own buttons", async () => {
    dialogCore();
    const { onClose } = renderDialog();
    fireEvent.keyDown(titleField(), { key: "Escape" });
    fireEvent.keyDown(titleField(), { key: "Enter" });
    fireEvent.click(screen.getByRole("dialog").parentElement!);
    expect(onClose).not.toHaveBeenCalled();
    fireEvent.click(screen.getByRole("button", { name: "Close" }));
    expect(onClose).toHaveBeenCalledTimes(1);
  });
});
