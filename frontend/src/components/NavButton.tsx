// One navigation button of the header; the active one is drawn in the muted fill.
import type { LucideIcon } from "lucide-react";

interface NavButtonProps {
  label: string;
  active: boolean;
  onClick: () => void;
  icon?: LucideIcon;
}

const LOOKS = {
  active: "bg-line text-primary hover:bg-line-hover",
  idle: "bg-transparent text-muted hover:bg-line hover:text-primary",
};

export default function NavButton({ label, active, onClick, icon: Icon }: NavButtonProps) {
  return (
    <button
      type="button"
      aria-pressed={active}
      onClick={() => {
        if (!active) onClick();
      }}
      className={
        "flex items-center gap-2 whitespace-nowrap rounded-lg px-4 py-2 text-sm font-medium transition-colors " +
        LOOKS[active ? "active" : "idle"]
      }
    >
      {Icon ? <Icon size={18} aria-hidden="true" /> : null}
      {label}
    </button>
  );
}
