// A list or panel whose load failed: what failed, the core's cause, and a way to try again,
// instead of an empty state that reads as "nothing there".
import { useTranslation } from "react-i18next";

interface LoadFailedNoticeProps {
  text: string;
  cause: unknown;
  onRetry: () => void;
  /** The text colour class of the surface it stands on. */
  tone: string;
}

export default function LoadFailedNotice(props: LoadFailedNoticeProps) {
  const { t } = useTranslation();
  return (
    <div
      role="alert"
      className={`flex max-w-md flex-col items-center gap-2 text-center ${props.tone}`}
    >
      <p className="font-medium">{props.text}</p>
      <p className="break-words text-sm opacity-80">{String(props.cause)}</p>
      <button
        type="button"
        onClick={props.onRetry}
        className="rounded-lg border border-current px-3 py-1 text-sm"
      >
        {t("notes.loadRetry")}
      </button>
    </div>
  );
}
