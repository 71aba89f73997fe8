// The floating round button in the bottom right corner that flips the page's theme.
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
      className="fixed bottom-8 right-8 z-[9999] rounded-full bg-theme-button p-4 text-on-theme-button shadow-lg transition-all duration-300 hover:scale-110"
    >
      <Icon size={24} aria-hidden="true" />
    </button>
  );
}
