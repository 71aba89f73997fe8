// The trash panel against a fake core with a real trash list: loading, single and batch
// actions, their confirmations and alerts, and the rule that the selection never names a
// note that has left the trash.
import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Note } from "../core/types";
import { advance } from "../test/advance";
import { deferred, installFakeCore } from "../test/fakeCore";
import { makeNote } from "../test/noteFixtures";
import TrashPanel from "./TrashPanel";
import type { TrashCommand } from "./trashActions";

/** A core whose trash holds `ids`; commands named in `failing` fail for those ids, and the
 *  trash list fails to load while `state.loadsFail` is set. */
function trashCore(ids: number[], failing: Record<string, number[]> = {}) {
  const state = { loadsFail: false };
  const trash = new Map<number, Note>(
    ids.map((id) => [
      id,
      makeNote(id, {
        title: `Binned ${id}`,
        highlighted_text: id === 1 ? "a passage" : null,
        deleted_at: "2024-03-06 09:05:01",
      }),
    ]),
  );
  const leave = (cmd: TrashCommand) => (args: { id: number }) => {
    const id = args.id;
    if (failing[cmd]?.includes(id)) throw `${cmd} failed for ${id}`;
    trash.delete(id);
    return null;
  };
  const core = installFakeCore({
    get_trash_notes: () => {
      if (state.loadsFail) throw "database is locked";
      return [...trash.values()];
    },
    restore_note: leave("restore_note"),
    permanently_delete_note: leave("permanently_delete_note"),
  });
  return { core, state };
}

const confirm = () => vi.spyOn(window, "confirm");
const alert = () => vi.spyOn(window, "alert").mockImplementation(() => undefined);

async function renderPanel() {
  const onRestore = vi.fn();
  const onPermanentlyDelete = vi.fn();
  render(<TrashPanel onRestore={onRestore} onPermanentlyDelete={onPermanentlyDelete} />);
  await advance();
  return { onRestore, onPermanentlyDelete };
}

const entry = (id: number) =>
  screen.getAllByTestId("trash-entry").find((e) => e.textContent?.includes(`Binned ${id}`))!;
const tick = (id: number) => fireEvent.click(within(entry(id)).getByRole("checkbox"));
const titles = () =>
  screen.queryAllByTestId("trash-entry").map((e) => e.querySelector(".font-medium")?.textContent);
const sent = (core: ReturnType<typeof installFakeCore>, cmd: TrashCommand) =>
  core.callsOf(cmd).map((args) => args.id);
const selectionBar = () => screen.queryByTestId("trash-selection-bar");

beforeEach(() => {
  vi.useFakeTimers();
  vi.spyOn(console, "error").mockImplementation(() => undefined);
});

afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe("list", () => {
  it("shows the loading text, then each note's title, passage and deletion time", async () => {
    const slow = deferred<Note[]>();
    installFakeCore({ get_trash_notes: () => slow.promise });
    render(<TrashPanel />);
    expect(screen.getByText("Loading...")).toBeInTheDocument();
    await act(async () =>
      slow.resolve([
        makeNote(1, {
          title: "One",
          highlighted_text: "a passage",
          deleted_at: "2024-03-06 09:05:01",
        }),
        makeNote(2, { title: "Two", highlighted_text: "", content: "never shown" }),
      ]),
    );
    const [one, two] = screen.getAllByTestId("trash-entry");
    expect(one).toHaveTextContent("Onea passageDeleted at: 2024/3/6 09:05:01");
    expect(two.textContent).toBe("TwoDeleted at: ");
  });

  it("shows a failed load with the core's error and a retry that loads it again", async () => {
    const { state } = trashCore([1]);
    state.loadsFail = true;
    await renderPanel();
    expect(screen.queryByText("Trash is empty")).toBeNull();
    expect(screen.getByRole("alert")).toHaveTextContent("Failed to load trashdatabase is locked");
    expect(console.error).toHaveBeenCalledWith("Failed to load trash", "database is locked");
    state.loadsFail = false;
    fireEvent.click(screen.getByRole("button", { name: "Retry" }));
    await advance();
    expect(titles()).toEqual(["Binned 1"]);
  });
});

describe("one note", () => {
  it("restores without asking, reloads, then tells the sidebar", async () => {
    const { core } = trashCore([1, 2]);
    const confirmed = confirm();
    const { onRestore } = await renderPanel();
    fireEvent.click(within(entry(1)).getByRole("button", { name: "Restore" }));
    await advance();
    expect(onRestore).toHaveBeenCalledWith(1);
    expect(confirmed).not.toHaveBeenCalled();
    expect(core.calls.map((c) => c.cmd)).toEqual([
      "get_trash_notes",
      "restore_note",
      "get_trash_notes",
    ]);
    expect(titles()).toEqual(["Binned 2"]);
  });

  it("deletes for good only after the confirmation", async () => {
    const { core } = trashCore([1]);
    const confirmed = confirm().mockReturnValueOnce(false).mockReturnValueOnce(true);
    const { onPermanentlyDelete } = await renderPanel();
    const button = () => within(entry(1)).getByRole("button", { name: "Delete Permanently" });
    fireEvent.click(button());
    expect(confirmed).toHaveBeenCalledWith("Are you sure you want to delete this note?");
    expect(sent(core, "permanently_delete_note")).toEqual([]);
    fireEvent.click(button());
    await advance();
    expect(onPermanentlyDelete).toHaveBeenCalledWith(1);
    expect(screen.getByText("Trash is empty")).toBeInTheDocument();
  });

  it.each([
    [
      "Restore",
      "restore_note",
      "Failed to restore note",
      "Failed to restore: restore_note failed for 1",
    ],
    [
      "Delete Permanently",
      "permanently_delete_note",
      "Failed to permanently delete",
      "Failed to delete: permanently_delete_note failed for 1",
    ],
  ])("alerts a failed %s with the core's text", async (button, cmd, logged, alerted) => {
    trashCore([1], { [cmd]: [1] });
    confirm().mockReturnValue(true);
    const alerts = alert();
    const { onRestore, onPermanentlyDelete } = await renderPanel();
    fireEvent.click(within(entry(1)).getByRole("button", { name: button }));
    await advance();
    expect(alerts).toHaveBeenCalledWith(alerted);
    expect(console.error).toHaveBeenCalledWith(logged, `${cmd} failed for 1`);
    expect(onRestore).not.toHaveBeenCalled();
    expect(onPermanentlyDelete).not.toHaveBeenCalled();
    expect(titles()).toEqual(["Binned 1"]);
  });

  it("drops a restored note from the selection, so a batch delete cannot reach it", async () => {
    const { core } = trashCore([1, 2]);
    confirm().mockReturnValue(true);
    await renderPanel();
    tick(1);
    tick(2);
    expect(selectionBar()).toHaveTextContent("2 item(s) selected");
    fireEvent.click(within(entry(1)).getByRole("button", { name: "Restore" }));
    await advance();
    expect(selectionBar()).toHaveTextContent("1 item(s) selected");
    fireEvent.click(screen.getByRole("button", { name: "Batch Delete" }));
    await advance();
    expect(screen.getByText("Trash is empty")).toBeInTheDocument();
    expect(sent(core, "permanently_delete_note")).toEqual([2]);
    expect(window.confirm).toHaveBeenLastCalledWith(
      "Are you sure you want to permanently delete 1 selected note(s)? This action cannot be undone.",
    );
  });
});

describe("batches", () => {
  it("restores the ticked notes one by one in ticking order, then empties the selection", async () => {
    const { core } = trashCore([1, 2, 3]);
    const confirmed = confirm().mockReturnValue(true);
    const { onRestore } = await renderPanel();
    tick(3);
    tick(1);
    fireEvent.click(screen.getByRole("button", { name: "Batch Restore" }));
    await advance();
    expect(titles()).toEqual(["Binned 2"]);
    expect(confirmed).toHaveBeenCalledWith("Are you sure you want to restore 2 selected note(s)?");
    expect(sent(core, "restore_note")).toEqual([3, 1]);
    expect(selectionBar()).toBeNull();
    expect(onRestore).not.toHaveBeenCalled();
  });

  it("sends nothing when the confirmation is cancelled; unticking hides the bar", async () => {
    const { core } = trashCore([1, 2]);
    confirm().mockReturnValue(false);
    await renderPanel();
    tick(1);
    fireEvent.click(screen.getByRole("button", { name: "Batch Restore" }));
    fireEvent.click(screen.getByRole("button", { name: "Batch Delete" }));
    expect(sent(core, "restore_note")).toEqual([]);
    expect(sent(core, "permanently_delete_note")).toEqual([]);
    expect(window.confirm).toHaveBeenCalledWith(
      "Are you sure you want to restore 1 selected note(s)?",
    );
    tick(1);
    expect(selectionBar()).toBeNull();
  });

  it("stops at the first failure, then shows what is left and keeps only those ticked", async () => {
    const { core } = trashCore([1, 2, 3], { permanently_delete_note: [2] });
    confirm().mockReturnValue(true);
    const alerts = alert();
    await renderPanel();
    tick(1);
    tick(2);
    tick(3);
    fireEvent.click(screen.getByRole("button", { name: "Batch Delete" }));
    await advance();
    expect(alerts).toHaveBeenCalledWith(
      "Failed to batch delete: permanently_delete_note failed for 2",
    );
    await advance();
    expect(titles()).toEqual(["Binned 2", "Binned 3"]);
    expect(sent(core, "permanently_delete_note")).toEqual([1, 2]);
    expect(selectionBar()).toHaveTextContent("2 item(s) selected");
    expect(console.error).toHaveBeenCalledWith(
      "Failed to batch delete",
      "permanently_delete_note failed for 2",
    );
  });

  it("forgets the notes a failed batch did restore even when the reload fails too", async () => {
    const { core, state } = trashCore([1, 2, 3], { restore_note: [2] });
    confirm().mockReturnValue(true);
    alert();
    await renderPanel();
    tick(1);
    tick(2);
    state.loadsFail = true;
    fireEvent.click(screen.getByRole("button", { name: "Batch Restore" }));
    await advance();
    expect(sent(core, "restore_note")).toEqual([1, 2]);
    await advance();
    expect(console.error).toHaveBeenCalledWith("Failed to load trash", "database is locked");
    expect(screen.queryByText("Loading...")).toBeNull();
    expect(titles()).toEqual(["Binned 2", "Binned 3"]);
    expect(selectionBar()).toHaveTextContent("1 item(s) selected");
  });
});
