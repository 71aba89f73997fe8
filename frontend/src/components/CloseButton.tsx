// The X button of dialogs and panels.
import { X } from "lucide-react";
import { cssVars } from "../theme/cssVars";

interface CloseButtonProps {
  onClick: () => void;
  colour: string;
  hoverBackground: string;
  className?: string;
}

export default function CloseButton({
  onClick,
  colour,
  hoverBackground,
  className,
}: CloseButtonProps) {
  return (
    <button
      type="button"
      aria-label="Close"
      onClick={onClick}
      className={`rounded-lg p-1 transition-colors hover:bg-[var(--hover-bg)] ${className ?? ""}`}
      style={cssVars({ "--hover-bg": hoverBackground }, { color: colour })}
    >
      <X size={20} aria-hidden="true" />
    </button>
  );
}
