// The trash panel's state: the notes in the trash (only the newest load's answer counts), the
// ticked ones, and restoring or deleting for good one by one or the ticked ones in a batch.
// After every change the list is loaded again, also after a failure, so it shows what is
// really left.
import { useCallback, useEffect, useState } from "react";
import { useTranslation } from "react-i18next";
import type { Note } from "../core/types";
import { useLatestLoad } from "../core/useLatestLoad";
import { getTrashNotes } from "./api";
import {
  idsInTrash,
  runBatch,
  runTrashCommand,
  toggleSelection,
  withoutIds,
  type TrashCommand,
} from "./trashActions";

interface TrashCallbacks {
  onRestore?: (id: number) => void;
  onPermanentlyDelete?: (id: number) => void;
  revision?: number;
}

const NO_NOTES: Note[] = [];

/** One note's texts: the question first (none for a restore), the failure's two texts. */
const ONE_TEXTS: Record<TrashCommand, { confirm: string | null; logged: string; alerted: string }> =
  {
    restore_note: {
      confirm: null,
      logged: "notes.restoreNoteFailed",
      alerted: "notes.restoreFailed",
    },
    permanently_delete_note: {
      confirm: "notes.confirmDelete",
      logged: "notes.permanentDeleteFailed",
      alerted: "errors.deleteFailed",
    },
  };

const BATCH_TEXTS: Record<TrashCommand, { confirm: string; failed: string }> = {
  restore_note: { confirm: "notes.confirmRestore", failed: "notes.batchRestoreFailed" },
  permanently_delete_note: {
    confirm: "notes.confirmBatchDelete",
    failed: "notes.batchDeleteFailed",
  },
};

export function useTrash({ onRestore, onPermanentlyDelete, revision = 0 }: TrashCallbacks) {
  const { t } = useTranslation();
  const list = useLatestLoad<Note[]>(NO_NOTES, { loading: false });
  const { value: trash, load: loadList, update } = list;
  const [selection, setSelection] = useState<number[]>([]);

  const load = useCallback(async () => {
    const outcome = await loadList(getTrashNotes);
    if (outcome.kind === "applied") setSelection((current) => idsInTrash(current, outcome.value));
    if (outcome.kind === "failed") console.error(t("notes.loadTrashFailed"), outcome.error);
  }, [loadList, t]);

  // A note deleted elsewhere while the tab shows belongs in the list: every revision loads it.
  useEffect(() => {
    void load();
  }, [load, revision]);

  /** Notes known to have left the trash leave the list and the selection at once. */
  const forget = (ids: number[]) => {
    update((notes) => withoutIds(notes, ids, (note) => note.id));
    setSelection((current) => withoutIds(current, ids, (id) => id));
  };

  const runOne = async (command: TrashCommand, id: number) => {
    const texts = ONE_TEXTS[command];
    if (texts.confirm !== null && !window.confirm(t(texts.confirm))) return;
    try {
      await runTrashCommand(command, id);
    } catch (error) {
      console.error(t(texts.logged), error);
      window.alert(`${t(texts.alerted)}: ${String(error)}`);
      return;
    }
    forget([id]);
    await load();
    (command === "restore_note" ? onRestore : onPermanentlyDelete)?.(id);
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

  return {
    trash,
    loading: list.loading,
    failure: list.error,
    reload: load,
    selection,
    toggle,
    runOne,
    runSelected,
  };
}
