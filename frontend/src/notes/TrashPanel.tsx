// The notes in the trash, of every book, most recently deleted first: restore or delete for
// good one by one or the ticked ones in a batch. Drawn in fixed dark colours in both themes.
import { Trash2 } from "lucide-react";
import { useTranslation } from "react-i18next";
import LoadFailedNotice from "./LoadFailedNotice";
import TrashEntry from "./TrashEntry";
import type { TrashCommand } from "./trashActions";
import { TRASH_BUTTONS } from "./trashButtons";
import { useTrash } from "./useTrash";

interface TrashPanelProps {
  onRestore?: (id: number) => void;
  onPermanentlyDelete?: (id: number) => void;
  /** Raised after a note changed elsewhere (one deleted from the note panel): load again. */
  revision?: number;
}

const CENTRED = "flex flex-1 flex-col items-center justify-center gap-3 p-4 text-neutral-400";

function SelectionBar(props: { count: number; onRun: (command: TrashCommand) => void }) {
  const { t } = useTranslation();
  return (
    <div
      className="flex flex-wrap items-center justify-between gap-2 border-b border-neutral-600 bg-neutral-700 px-3 py-2 text-sm text-neutral-300"
      data-testid="trash-selection-bar"
    >
      <span>{t("notes.selectedCount", { count: props.count })}</span>
      <span className="flex flex-wrap gap-2">
        {TRASH_BUTTONS.map(({ command, icon: Icon, batchLabel, fill }) => (
          <button
            key={command}
            type="button"
            onClick={() => props.onRun(command)}
            className={`flex items-center gap-1 rounded px-2 py-1 text-xs text-white ${fill}`}
          >
            <Icon size={14} aria-hidden="true" />
            {t(batchLabel)}
          </button>
        ))}
      </span>
    </div>
  );
}

function TrashBody(props: TrashPanelProps) {
  const { t } = useTranslation();
  const trash = useTrash(props);
  if (trash.loading) return <div className={CENTRED}>{t("common.loading")}</div>;
  if (trash.failure !== null && trash.trash.length === 0) {
    return (
      <div className={CENTRED}>
        <LoadFailedNotice
          text={t("notes.loadTrashFailed")}
          cause={trash.failure}
          onRetry={() => void trash.reload()}
          tone="text-neutral-300"
        />
      </div>
    );
  }
  if (trash.trash.length === 0) {
    return (
      <div className={CENTRED}>
        <Trash2 size={64} aria-hidden="true" className="opacity-50" />
        <span>{t("notes.trashEmpty")}</span>
      </div>
    );
  }
  return (
    <>
      {trash.selection.length > 0 ? (
        <SelectionBar
          count={trash.selection.length}
          onRun={(command) => void trash.runSelected(command)}
        />
      ) : null}
      <ul className="min-h-0 flex-1 overflow-y-auto" data-testid="trash-list">
        {trash.trash.map((note) => (
          <TrashEntry
            key={note.id}
            note={note}
            ticked={trash.selection.includes(note.id)}
            onTick={() => trash.toggle(note.id)}
            onRun={(command) => void trash.runOne(command, note.id)}
          />
        ))}
      </ul>
    </>
  );
}

export default function TrashPanel(props: TrashPanelProps) {
  return (
    <div className="flex min-h-0 flex-1 flex-col bg-neutral-800" data-testid="trash-panel">
      <TrashBody {...props} />
    </div>
  );
}
