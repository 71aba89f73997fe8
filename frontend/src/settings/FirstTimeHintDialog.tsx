// The tips shown once in the reading view: F11 for full-screen reading and text selection for
// the AI explanation. Its owner stores that it was seen when it closes.
import { Keyboard, Sparkles, type LucideIcon } from "lucide-react";
import { useTranslation } from "react-i18next";
import { cssVars } from "../theme/cssVars";
import { paletteOf, type Theme } from "../theme/palette";
import CloseButton from "../components/CloseButton";
import ModalOverlay from "../components/ModalOverlay";

interface FirstTimeHintDialogProps {
  isOpen: boolean;
  onClose: () => void;
  theme?: Theme;
}

export default function FirstTimeHintDialog({ isOpen, onClose, theme }: FirstTimeHintDialogProps) {
  const { t } = useTranslation();
  if (!isOpen) return null;
  const palette = paletteOf(theme);
  const tip = (Icon: LucideIcon, main: string, description: string) => (
    <div className="flex items-start gap-3">
      <div className="shrink-0 rounded-lg p-2" style={{ backgroundColor: palette.dialogTile }}>
        <Icon size={20} style={{ color: palette.accent }} aria-hidden="true" />
      </div>
      <div>
        <p className="font-medium" style={{ color: palette.primaryText }}>
          {main}
        </p>
        <p className="text-sm" style={{ color: palette.secondaryText }}>
          {description}
        </p>
      </div>
    </div>
  );
  return (
    <ModalOverlay
      label={t("reader.firstTimeHint.title")}
      overlayClassName="z-50 p-4"
      panelClassName="relative w-full max-w-md animate-hint-in rounded-lg p-6"
      panelStyle={{ backgroundColor: palette.dialogPanel }}
    >
      <CloseButton
        onClick={onClose}
        colour={palette.secondaryText}
        hoverBackground={palette.line}
        className="absolute right-4 top-4"
      />
      <h2 className="mb-6 text-xl font-bold" style={{ color: palette.primaryText }}>
        {t("reader.firstTimeHint.title")}
      </h2>
      <div className="mb-6 space-y-4">
        {tip(
          Keyboard,
          t("reader.firstTimeHint.fullscreen"),
          t("reader.firstTimeHint.fullscreenDesc"),
        )}
        {tip(
          Sparkles,
          t("reader.firstTimeHint.aiExplain"),
          t("reader.firstTimeHint.aiExplainDesc"),
        )}
      </div>
      <button
        type="button"
        onClick={onClose}
        className="w-full rounded-lg py-2.5 font-medium transition-colors bg-[var(--bg)] hover:bg-[var(--hover-bg)]"
        style={cssVars(
          { "--bg": palette.action, "--hover-bg": palette.actionHover },
          { color: palette.textOnAction },
        )}
      >
        {t("reader.firstTimeHint.gotIt")}
      </button>
    </ModalOverlay>
  );
}
