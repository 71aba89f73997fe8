// The trash panel's selection and batches. The selection only ever names notes that are in
// the trash list: ids leave it as soon as their note leaves the trash, and a batch sends only
// ids the list still holds, so a note restored meanwhile can never be deleted for good.
import type { Note } from "../core/types";
import { permanentlyDeleteNote, restoreNote } from "./api";

export type TrashCommand = "restore_note" | "permanently_delete_note";

const RUN: Record<TrashCommand, (id: number) => Promise<unknown>> = {
  restore_note: restoreNote,
  permanently_delete_note: permanentlyDeleteNote,
};

/** Restores one note, or deletes it for good. */
export function runTrashCommand(command: TrashCommand, id: number): Promise<unknown> {
  return RUN[command](id);
}

/** Ticking: the id goes to the end of the selection, or leaves it when it is there. */
export function toggleSelection(selection: number[], id: number): number[] {
  return selection.includes(id) ? selection.filter((s) => s !== id) : [...selection, id];
}

/** The ids of the selection that the trash list holds, in the order they were ticked. */
export function idsInTrash(selection: number[], trash: Note[]): number[] {
  const listed = new Set(trash.map((note) => note.id));
  return selection.filter((id) => listed.has(id));
}

export function withoutIds<T>(items: T[], ids: number[], idOf: (item: T) => number): T[] {
  if (ids.length === 0) return items;
  const gone = new Set(ids);
  return items.filter((item) => !gone.has(idOf(item)));
}

export interface BatchOutcome {
  /** Ids whose command succeeded, in the order sent. */
  done: number[];
  /** The first failure; the ids after it were not sent. */
  failure: { id: number; error: unknown } | null;
}

/** One command per id, each awaited before the next; stops at the first failure. */
export async function runBatch(command: TrashCommand, ids: number[]): Promise<BatchOutcome> {
  const done: number[] = [];
  for (const id of ids) {
    try {
      await runTrashCommand(command, id);
    } catch (error) {
      return { done, failure: { id, error } };
    }
    done.push(id);
  }
  return { done, failure: null };
}
