// The note panel's band of quick jumps for a note of a chapter: to the note's chapter, and to
// its marked passage in the text.
import { MapPin, Navigation } from "lucide-react";
import type { ReactNode } from "react";
import { useTranslation } from "react-i18next";

interface NoteJumpBarProps {
  onJumpToChapter?: () => void;
  onJumpToNote?: () => void;
}

function JumpButton(props: { label: string; icon: ReactNode; onClick: () => void }) {
  return (
    <button
      type="button"
      title={props.label}
      onClick={props.onClick}
      className="flex min-w-0 items-center gap-1 rounded bg-action px-2 py-1 text-xs text-on-action transition-colors hover:bg-action-hover"
    >
      {props.icon}
      <span className="break-words text-left">{props.label}</span>
    </button>
  );
}

export default function NoteJumpBar({ onJumpToChapter, onJumpToNote }: NoteJumpBarProps) {
  const { t } = useTranslation();
  return (
    <div className="flex shrink-0 flex-wrap items-center gap-2 border-b border-line bg-surface px-3 py-2 lg:px-4">
      <span className="flex items-center gap-1 text-xs text-primary">
        <Navigation size={12} aria-hidden="true" className="text-muted" />
        {t("notes.quickJump")}
      </span>
      {onJumpToChapter ? (
        <JumpButton
          label={t("notes.jumpToChapter")}
          icon={<Navigation size={12} aria-hidden="true" />}
          onClick={onJumpToChapter}
        />
      ) : null}
      {onJumpToNote ? (
        <JumpButton
          label={t("notes.locateInText")}
          icon={<MapPin size={12} aria-hidden="true" />}
          onClick={onJumpToNote}
        />
      ) : null}
    </div>
  );
}
