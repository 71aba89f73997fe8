// The notes in the trash, of every book, most recently deleted first: restore or delete for
// good one by one or the ticked ones in a batch. Drawn in fixed dark colours in both themes.
import { Calendar, RotateCcw, Trash2, X } from "lucide-react";
import { Fragment, useCallback, useEffect, useState } from "react";
import { useTranslation } from "react-i18next";
import { getTrashNotes, permanentlyDeleteNote, restoreNote } from "./api";
import type { Note } from "../core/types";
import { useLatestLoad } from "../core/useLatestLoad";
import { formatStoredDateTime } from "./storedTime";
import { leadingCodeUnits } from "./textCut";
import {
  idsInTrash,
  runBatch,
  toggleSelection,
  withoutIds,
  type TrashCommand,
} from "./trashActions";

interface TrashPanelProps {
  onRestore?: (id: number) => void;
  onPermanentlyDelete?: (id: number) => void;
}

const PREVIEW_UNITS = 600;
const NO_NOTES: Note[] = [];

interface BatchTexts {
  confirm: string;
  failed: string;
}

const BATCH_TEXTS: Record<TrashCommand, BatchTexts> = {
  restore_note: { confirm: "notes.confirmRestore", failed: "notes.batchRestoreFailed" },
  permanently_delete_note: {
    confirm: "notes.confirmBatchDelete",
    failed: "notes.batchDeleteFailed",
  },
};

export default function TrashPanel({ onRestore, onPermanentlyDelete }: TrashPanelProps) {
  const { t } = useTranslation();
  const list = useLatestLoad<Note[]>(NO_NOTES, { loading: false });
  const { value: trash, loading, load: loadList, update } = list;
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
    // Also after a failure: the list and the selection must show what is really left.
    await load();
  };

  const centred = "flex flex-1 flex-col items-center justify-center gap-3 p-4 text-neutral-400";
  let body;
  if (loading) {
    body = <div className={centred}>{t("common.loading")}</div>;
  } else if (trash.length === 0) {
    body = (
      <div className={centred}>
        <Trash2 size={64} aria-hidden="true" className="opacity-50" />
        <span>{t("notes.trashEmpty")}</span>
      </div>
    );
  } else {
    body = (
      <>
        {selection.length > 0 ? (
          <div
            className="flex flex-wrap items-center justify-between gap-2 border-b border-neutral-600 bg-neutral-700 px-3 py-2 text-sm text-neutral-300"
            data-testid="trash-selection-bar"
          >
            <span>{t("notes.selectedCount", { count: selection.length })}</span>
            <span className="flex flex-wrap gap-2">
              <button
                type="button"
                onClick={() => void runSelected("restore_note")}
                className="flex items-center gap-1 rounded bg-blue-600 px-2 py-1 text-xs text-white hover:bg-blue-700"
              >
                <RotateCcw size={14} aria-hidden="true" />
                {t("notes.batchRestore")}
              </button>
              <button
                type="button"
                onClick={() => void runSelected("permanently_delete_note")}
                className="flex items-center gap-1 rounded bg-red-600 px-2 py-1 text-xs text-white hover:bg-red-700"
              >
                <X size={14} aria-hidden="true" />
                {t("notes.batchDelete")}
              </button>
            </span>
          </div>
        ) : null}
        <ul className="min-h-0 flex-1 overflow-y-auto" data-testid="trash-list">
          {trash.map((note) => {
            const ticked = selection.includes(note.id);
            const title = leadingCodeUnits(note.title, PREVIEW_UNITS);
            return (
              <li
                key={note.id}
                data-testid="trash-entry"
                className={`flex items-start gap-2 border-b border-neutral-700 px-2 py-2.5 lg:px-3 hover:bg-neutral-700 ${ticked ? "bg-neutral-700" : ""}`}
              >
                <input
                  type="checkbox"
                  checked={ticked}
                  onChange={() => setSelection((current) => toggleSelection(current, note.id))}
                  aria-label={title}
                  className="mt-1 shrink-0"
                />
                {/* Narrow columns put the two buttons under the text, wide ones beside it. */}
                <div className="flex min-w-0 flex-1 flex-col gap-1 lg:flex-row lg:items-start">
                  <div className="min-w-0 flex-1">
                    <div className="truncate text-sm font-medium text-white">{title}</div>
                    {note.highlighted_text ? (
                      <div className="mt-0.5 line-clamp-2 break-words text-xs text-neutral-400">
                        {leadingCodeUnits(note.highlighted_text, PREVIEW_UNITS)}
                      </div>
                    ) : null}
                    <div className="mt-1 flex items-start gap-1 text-xs text-neutral-500">
                      <Calendar size={12} aria-hidden="true" className="mt-0.5 shrink-0" />
                      {/* Date and time wrap as wholes in a narrow column. */}
                      <span className="min-w-0">
                        {t("notes.deletedAt")}:{" "}
                        {formatStoredDateTime(note.deleted_at)
                          .split(" ")
                          .map((part, index) => (
                            <Fragment key={index}>
                              {index > 0 ? " " : null}
                              <span className="whitespace-nowrap">{part}</span>
                            </Fragment>
                          ))}
                      </span>
                    </div>
                  </div>
                  <div className="flex shrink-0 justify-end gap-1">
                    <button
                      type="button"
                      title={t("notes.restore")}
                      aria-label={t("notes.restore")}
                      onClick={() => void restoreOne(note.id)}
                      className="shrink-0 rounded p-1 text-blue-400 hover:bg-blue-950"
                    >
                      <RotateCcw size={16} aria-hidden="true" />
                    </button>
                    <button
                      type="button"
                      title={t("notes.permanentDelete")}
                      aria-label={t("notes.permanentDelete")}
                      onClick={() => void deleteOne(note.id)}
                      className="shrink-0 rounded p-1 text-red-400 hover:bg-red-950"
                    >
                      <X size={16} aria-hidden="true" />
                    </button>
                  </div>
                </div>
              </li>
            );
          })}
        </ul>
      </>
    );
  }

  return (
    <div className="flex min-h-0 flex-1 flex-col bg-neutral-800" data-testid="trash-panel">
      {body}
    </div>
  );
}
