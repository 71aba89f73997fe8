// The trash panel's state: the notes in the trash (only the newest load's answer counts), the
// ticked ones, and restoring or deleting for good one by one or the ticked ones in a batch.
// After every change the list is loaded again, also after a failure, so it shows what is
// really left.
import { useCallback, useEffect, useState } from "react";
import { useTranslation } from "react-i18next";
import type { Note } from "../core/types";
import { useLatestLoad } from "../core/useLatestLoad";
import { getTrashNotes, permanentlyDeleteNote, restoreNote } from "./api";
import {
  idsInTrash,
  runBatch,
  toggleSelection,
  withoutIds,
  type TrashCommand,
} from "./trashActions";

interface TrashCallbacks {
  onRestore?: (id: number) => void;
  onPermanentlyDelete?: (id: number) => void;
}

const NO_NOTES: Note[] = [];

const BATCH_TEXTS: Record<TrashCommand, { confirm: string; failed: string }> = {
  restore_note: { confirm: "notes.confirmRestore", failed: "notes.batchRestoreFailed" },
  permanently_delete_note: {
    confirm: "notes.confirmBatchDelete",
    failed: "notes.batchDeleteFailed",
  },
};

export function useTrash({ onRestore, onPermanentlyDelete }: TrashCallbacks) {
  const { t } = useTranslation();
  const list = useLatestLoad<Note[]>(NO_NOTES, { loading: false });
  const { value: trash, load: loadList, update } = list;
  const [selection, setSelection] = useState<number[]>([]);

  const load = useCallback(async () => {
    const outcome = await loadList(getTrashNotes);
    if (outcome.kind === "applied") setSelection((current) => idsInTrash(current, outcome.value));
    if (outcome.kind === "failed") console.error(t("notes.loadTrashFailed"), outcome.error);
  }, [loadList, t]);

  useEffect(() => {
    void load();
  }, [load]);

  /** Notes known to have left the trash leave the list and the selection at once. */
  const forget = (ids: number[]) => {
    update((notes) => withoutIds(notes, ids, (note) => note.id));
    setSelection((current) => withoutIds(current, ids, (id) => id));
  };

  const restoreOne = async (id: number) => {
    try {
      await restoreNote(id);
    } catch (error) {
      console.error(t("notes.restoreNoteFailed"), error);
      window.alert(`${t("notes.restoreFailed")}: ${String(error)}`);
      return;
    }
    forget([id]);
    await load();
    onRestore?.(id);
  };

  const deleteOne = async (id: number) => {
    if (!window.confirm(t("notes.confirmDelete"))) return;
    try {
      await permanentlyDeleteNote(id);
    } catch (error) {
      console.error(t("notes.permanentDeleteFailed"), error);
      window.alert(`${t("errors.deleteFailed")}: ${String(error)}`);
      return;
    }
    forget([id]);
    await load();
    onPermanentlyDelete?.(id);
  };

  const runSelected = async (command: TrashCommand) => {
    const ids = idsInTrash(selection, trash);
    if (ids.length === 0) return;
    const texts = BATCH_TEXTS[command];
    if (!window.confirm(t(texts.confirm, { count: ids.length }))) return;
    const outcome = await runBatch(command, ids);
    forget(outcome.done);
    if (outcome.failure) {
      console.error(t(texts.failed), outcome.failure.error);
      window.alert(`${t(texts.failed)}: ${String(outcome.failure.error)}`);
    } else {
      setSelection([]);
    }
    await load();
  };

  const toggle = (id: number) => setSelection((current) => toggleSelection(current, id));

  return { trash, loading: list.loading, selection, toggle, restoreOne, deleteOne, runSelected };
}
