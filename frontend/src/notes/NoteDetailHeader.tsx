// The note panel's header: its title, the autosave indicator while editing, and the buttons:
// save and cancel while editing, else edit and delete.
import {
  AlertCircle,
  CheckCircle2,
  Loader2,
  Pencil,
  Save,
  Trash2,
  X,
  type LucideIcon,
} from "lucide-react";
import { useTranslation } from "react-i18next";
import type { SaveStatus } from "./useNoteEditor";

interface NoteDetailHeaderProps {
  editing: boolean;
  status: SaveStatus;
  onSave: () => void;
  onCancel: () => void;
  /** Absent for a note that cannot be read: it is never edited, so its stored text stays. */
  onEdit?: () => void;
  onDelete: () => void;
}

const INDICATOR: Record<Exclude<SaveStatus, "idle">, [LucideIcon, string, string]> = {
  saving: [Loader2, "notes.saving", "text-blue-500"],
  saved: [CheckCircle2, "notes.saved", "text-green-600"],
  error: [AlertCircle, "notes.saveFailed", "text-red-500"],
};

interface HeaderAction {
  label: string;
  icon: LucideIcon;
  onClick: () => void;
  tint: string;
}

function SaveIndicator({ status }: { status: Exclude<SaveStatus, "idle"> }) {
  const { t } = useTranslation();
  const [Icon, text, tint] = INDICATOR[status];
  return (
    <span
      className={`flex h-4 items-center gap-1 whitespace-nowrap text-xs ${tint}`}
      data-testid="save-status"
      role="status"
    >
      <Icon size={14} aria-hidden="true" className={status === "saving" ? "animate-spin" : ""} />
      {t(text)}
    </span>
  );
}

export default function NoteDetailHeader(props: NoteDetailHeaderProps) {
  const { editing, status } = props;
  const { t } = useTranslation();
  const actions: HeaderAction[] = editing
    ? [
        { label: t("notes.save"), icon: Save, onClick: props.onSave, tint: "text-[#4CAF50]" },
        { label: t("notes.cancel"), icon: X, onClick: props.onCancel, tint: "text-muted" },
      ]
    : [
        ...(props.onEdit
          ? [{ label: t("notes.edit"), icon: Pencil, onClick: props.onEdit, tint: "text-accent" }]
          : []),
        { label: t("notes.delete"), icon: Trash2, onClick: props.onDelete, tint: "text-red-500" },
      ];
  return (
    <header className="flex shrink-0 flex-col gap-1 border-b border-line px-3 py-3 lg:px-4">
      <div className="flex items-start justify-between gap-2">
        <h2 className="min-w-0 break-words font-semibold text-primary">{t("notes.noteDetail")}</h2>
        <div className="flex shrink-0 items-center gap-1">
          {/* By place: a button keeps its element (and the focus) when editing starts or ends. */}
          {actions.map(({ label, icon: Icon, onClick, tint }, place) => (
            <button
              key={place}
              type="button"
              title={label}
              aria-label={label}
              onClick={onClick}
              className={`rounded-lg p-1.5 transition-colors hover:bg-line ${tint}`}
            >
              <Icon size={18} aria-hidden="true" />
            </button>
          ))}
        </div>
      </div>
      {/* While editing, the indicator's line across the header is kept even when empty, so
          nothing moves when it shows. */}
      {editing ? (
        <div className="h-4" data-testid="save-status-line">
          {status !== "idle" ? <SaveIndicator status={status} /> : null}
        </div>
      ) : null}
    </header>
  );
}
