// One navigation button of the header; the active one is drawn in the muted fill.
import type { LucideIcon } from "lucide-react";
import { cssVars } from "../theme/cssVars";
import { paletteOf, type Theme } from "../theme/palette";

interface NavButtonProps {
  label: string;
  active: boolean;
  onClick: () => void;
  icon?: LucideIcon;
  theme?: Theme;
}

export default function NavButton({ label, active, onClick, icon: Icon, theme }: NavButtonProps) {
  const palette = paletteOf(theme);
  const style = active
    ? cssVars(
        { "--nav-bg": palette.line, "--nav-hover-bg": palette.lineHover },
        { color: palette.primaryText },
      )
    : cssVars({
        "--nav-bg": "transparent",
        "--nav-hover-bg": palette.line,
        "--nav-text": palette.secondaryText,
        "--nav-hover-text": palette.primaryText,
      });
  return (
    <button
      type="button"
      aria-pressed={active}
      onClick={() => {
        if (!active) onClick();
      }}
      className={
        "flex items-center gap-2 whitespace-nowrap rounded-lg px-4 py-2 text-sm font-medium transition-colors " +
        "bg-[var(--nav-bg)] hover:bg-[var(--nav-hover-bg)] " +
        (active ? "" : "text-[var(--nav-text)] hover:text-[var(--nav-hover-text)]")
      }
      style={style}
    >
      {Icon ? <Icon size={18} aria-hidden="true" /> : null}
      {label}
    </button>
  );
}
