// The library header's import button; while an import runs it reads "Processing..." and waits.
import { Plus } from "lucide-react";
import { useTranslation } from "react-i18next";
import { cssVars } from "../theme/cssVars";
import { paletteOf, type Theme } from "../theme/palette";

interface ImportButtonProps {
  busy: boolean;
  onClick: () => void;
  theme?: Theme;
}

export default function ImportButton({ busy, onClick, theme }: ImportButtonProps) {
  const { t } = useTranslation();
  const palette = paletteOf(theme);
  return (
    <button
      type="button"
      disabled={busy}
      onClick={onClick}
      className={
        "flex shrink-0 items-center gap-2 whitespace-nowrap rounded-lg px-5 py-2.5 font-medium shadow-md transition-colors " +
        "bg-[var(--bg)] hover:bg-[var(--hover-bg)] " +
        (busy ? "cursor-wait opacity-50" : "")
      }
      style={cssVars(
        // While busy the button keeps its colour under the pointer.
        { "--bg": palette.action, "--hover-bg": busy ? palette.action : palette.actionHover },
        { color: palette.textOnAction },
      )}
    >
      <Plus size={20} aria-hidden="true" />
      {busy ? t("nav.processing") : t("nav.importEPUB")}
    </button>
  );
}
