// The floating round button that flips the page's theme. It floats in the top right corner, in
// the room every view's header keeps free for it at its right end (ViewHeader), so it covers no
// content in any view; in the reading mode, with no header, that corner is the page's margin.
// It lies under the modal dialogs' overlays (a dialog's own close button is in that corner),
// above everything else.
// It stays in the Tab order, last, after every view's own controls: it is the only place the
// theme is changed, so the keyboard must reach it.
import { Moon, Sun } from "lucide-react";
import { useTranslation } from "react-i18next";
import type { Theme } from "../theme/palette";

interface ThemeToggleButtonProps {
  theme: Theme;
  onToggle: () => void;
}

export default function ThemeToggleButton({ theme, onToggle }: ThemeToggleButtonProps) {
  const { t } = useTranslation();
  const label = theme === "dark" ? t("theme.switchToLight") : t("theme.switchToDark");
  const Icon = theme === "dark" ? Sun : Moon;
  return (
    <button
      type="button"
      title={label}
      aria-label={label}
      onClick={onToggle}
      data-testid="theme-toggle"
      className="fixed right-3 top-3.5 z-40 rounded-full bg-theme-button p-2 text-on-theme-button shadow-lg outline-none transition-all duration-300 hover:scale-110 focus-visible:ring-2 focus-visible:ring-action focus-visible:ring-offset-2"
    >
      <Icon size={20} aria-hidden="true" />
    </button>
  );
}
