// The plain gear button of a view's header that opens the settings dialog.
import { Settings } from "lucide-react";
import { useTranslation } from "react-i18next";
import { cssVars } from "../theme/cssVars";
import { paletteOf, type Theme } from "../theme/palette";

interface SettingsButtonProps {
  onClick: () => void;
  theme?: Theme;
}

export default function SettingsButton({ onClick, theme }: SettingsButtonProps) {
  const { t } = useTranslation();
  const palette = paletteOf(theme);
  return (
    <button
      type="button"
      title={t("reader.globalSettings")}
      aria-label={t("reader.globalSettings")}
      onClick={onClick}
      className="shrink-0 rounded-lg p-2 transition-colors hover:bg-[var(--hover-bg)]"
      style={cssVars({ "--hover-bg": palette.line }, { color: palette.secondaryText })}
    >
      <Settings size={20} aria-hidden="true" />
    </button>
  );
}
