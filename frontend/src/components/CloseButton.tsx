// The X button of dialogs and panels: in the theme's muted colours, or in the fixed light
// scheme's grey on the dialogs drawn light in both themes.
import { X } from "lucide-react";

interface CloseButtonProps {
  onClick: () => void;
  tone: "theme" | "light";
  className?: string;
}

const TONES = {
  theme: "text-muted hover:bg-line",
  light: "text-gray-500 hover:bg-gray-100",
};

export default function CloseButton({ onClick, tone, className }: CloseButtonProps) {
  return (
    <button
      type="button"
      aria-label="Close"
      onClick={onClick}
      className={`rounded-lg p-1 transition-colors ${TONES[tone]} ${className ?? ""}`}
    >
      <X size={20} aria-hidden="true" />
    </button>
  );
}
