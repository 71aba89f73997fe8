// One note in the trash: its tick box, title, marked passage and deletion time, and the
// buttons that restore it or delete it for good.
import { Calendar } from "lucide-react";
import { Fragment } from "react";
import { useTranslation } from "react-i18next";
import type { Note } from "../core/types";
import { formatStoredDateTime } from "./storedTime";
import { leadingCodeUnits } from "./textCut";
import type { TrashCommand } from "./trashActions";
import { TRASH_BUTTONS } from "./trashButtons";

const PREVIEW_UNITS = 600;

interface TrashEntryProps {
  note: Note;
  ticked: boolean;
  onTick: () => void;
  onRun: (command: TrashCommand) => void;
}

/** Date and time wrap as wholes in a narrow column. */
function DeletedAt({ note }: { note: Note }) {
  const { t } = useTranslation();
  return (
    <div className="mt-1 flex items-start gap-1 text-xs text-neutral-500">
      <Calendar size={12} aria-hidden="true" className="mt-0.5 shrink-0" />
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
  );
}

export default function TrashEntry({ note, ticked, ...props }: TrashEntryProps) {
  const { t } = useTranslation();
  const title = leadingCodeUnits(note.title, PREVIEW_UNITS);
  return (
    <li
      data-testid="trash-entry"
      className={`flex items-start gap-2 border-b border-neutral-700 px-2 py-2.5 lg:px-3 hover:bg-neutral-700 ${ticked ? "bg-neutral-700" : ""}`}
    >
      <input
        type="checkbox"
        checked={ticked}
        onChange={props.onTick}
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
          <DeletedAt note={note} />
        </div>
        <div className="flex shrink-0 justify-end gap-1">
          {TRASH_BUTTONS.map(({ command, icon: Icon, label, tint }) => (
            <button
              key={command}
              type="button"
              title={t(label)}
              aria-label={t(label)}
              onClick={() => props.onRun(command)}
              className={`shrink-0 rounded p-1 ${tint}`}
            >
              <Icon size={16} aria-hidden="true" />
            </button>
          ))}
        </div>
      </div>
    </li>
  );
}
