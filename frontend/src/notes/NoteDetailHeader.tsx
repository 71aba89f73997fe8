// The note panel's header: its title, the autosave indicator while editing, and the buttons:
// save and cancel while editing, else edit and delete.
import { AlertCircle, CheckCircle2, Loader2, Pencil, Save, Trash2, X } from "lucide-react";
import type { ReactNode } from "react";
import { useTranslation } from "react-i18next";
import type { SaveStatus } from "./useNoteEditor";

interface NoteDetailHeaderProps {
  editing: boolean;
  status: SaveStatus;
  onSave: () => void;
  onCancel: () => void;
  onEdit: () => void;
  onDelete: () => void;
}

const INDICATOR: Record<Exclude<SaveStatus, "idle">, [typeof Loader2, string, string]> = {
  saving: [Loader2, "notes.saving", "text-blue-500"],
  saved: [CheckCircle2, "notes.saved", "text-green-600"],
  error: [AlertCircle, "notes.saveFailed", "text-red-500"],
};

function HeaderButton(props: {
  label: string;
  icon: ReactNode;
  onClick: () => void;
  tint: string;
}) {
  return (
    <button
      type="button"
      title={props.label}
      aria-label={props.label}
      onClick={props.onClick}
      className={`rounded-lg p-1.5 transition-colors hover:bg-line ${props.tint}`}
    >
      {props.icon}
    </button>
  );
}

function SaveIndicator({ status }: { status: Exclude<SaveStatus, "idle"> }) {
  const { t } = useTranslation();
  const [Icon, text, tint] = INDICATOR[status];
  return (
    <span
      className={`flex items-center gap-1 text-xs ${tint}`}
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
  return (
    <header className="flex shrink-0 items-start justify-between gap-2 border-b border-line px-3 py-3 lg:px-4">
      <div className="flex min-w-0 flex-wrap items-center gap-x-2 gap-y-1">
        <h2 className="break-words font-semibold text-primary">{t("notes.noteDetail")}</h2>
        {editing && status !== "idle" ? <SaveIndicator status={status} /> : null}
      </div>
      <div className="flex shrink-0 items-center gap-1">
        {editing ? (
          <>
            <HeaderButton
              label={t("notes.save")}
              icon={<Save size={18} aria-hidden="true" />}
              onClick={props.onSave}
              tint="text-[#4CAF50]"
            />
            <HeaderButton
              label={t("notes.cancel")}
              icon={<X size={18} aria-hidden="true" />}
              onClick={props.onCancel}
              tint="text-muted"
            />
          </>
        ) : (
          <>
            <HeaderButton
              label={t("notes.edit")}
              icon={<Pencil size={18} aria-hidden="true" />}
              onClick={props.onEdit}
              tint="text-accent"
            />
            <HeaderButton
              label={t("notes.delete")}
              icon={<Trash2 size={18} aria-hidden="true" />}
              onClick={props.onDelete}
              tint="text-red-500"
            />
          </>
        )}
      </div>
    </header>
  );
}
