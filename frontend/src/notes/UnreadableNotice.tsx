// A note whose stored text does not open with the library's key: said so, with the core's
// reason, where its text would stand. Never content, and the note is not offered for editing.
import { useTranslation } from "react-i18next";

export default function UnreadableNotice(props: { reason: string; compact?: boolean }) {
  const { t } = useTranslation();
  return (
    <span
      role="note"
      data-testid="note-unreadable"
      className={
        "block break-words rounded border border-red-300 bg-red-50 text-red-800 " +
        (props.compact ? "mt-1 line-clamp-3 px-2 py-1 text-xs" : "px-3 py-2 text-sm")
      }
    >
      <strong className="font-semibold">{t("notes.unreadable")}</strong> {props.reason}
    </span>
  );
}
