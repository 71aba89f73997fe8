// The tips shown once in the reading view: F11 for full-screen reading and text selection for
// the AI explanation. Its owner stores that it was seen when it closes.
import { Keyboard, Sparkles, type LucideIcon } from "lucide-react";
import { useTranslation } from "react-i18next";
import { cssVars } from "../theme/cssVars";
import type { Theme } from "../theme/palette";
import CloseButton from "../components/CloseButton";
import ModalOverlay from "../components/ModalOverlay";

interface HintColours {
  panel: string;
  close: string;
  closeHover: string;
  title: string;
  tile: string;
  icon: string;
  main: string;
  description: string;
  action: string;
  actionHover: string;
}

const COLOURS: Record<Theme, HintColours> = {
  dark: {
    panel: "#2D2520",
    close: "#B8A895",
    closeHover: "#4A3D35",
    title: "#E8DDD0",
    tile: "#4A3D35",
    icon: "#D4A574",
    main: "#E8DDD0",
    description: "#B8A895",
    action: "#8B7355",
    actionHover: "#9A8164",
  },
  light: {
    panel: "#FFFFFF",
    close: "#6B5D52",
    closeHover: "#D4C8B8",
    title: "#3E3530",
    tile: "#EAE4D8",
    icon: "#A67C52",
    main: "#3E3530",
    description: "#6B5D52",
    action: "#A67C52",
    actionHover: "#B58A61",
  },
};

interface FirstTimeHintDialogProps {
  isOpen: boolean;
  onClose: () => void;
  theme?: Theme;
}

export default function FirstTimeHintDialog({ isOpen, onClose, theme }: FirstTimeHintDialogProps) {
  const { t } = useTranslation();
  if (!isOpen) return null;
  const colours = COLOURS[theme ?? "light"];
  const tip = (Icon: LucideIcon, main: string, description: string) => (
    <div className="flex items-start gap-3">
      <div className="shrink-0 rounded-lg p-2" style={{ backgroundColor: colours.tile }}>
        <Icon size={20} style={{ color: colours.icon }} aria-hidden="true" />
      </div>
      <div>
        <p className="font-medium" style={{ color: colours.main }}>
          {main}
        </p>
        <p className="text-sm" style={{ color: colours.description }}>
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
      panelStyle={{ backgroundColor: colours.panel }}
    >
      <CloseButton
        onClick={onClose}
        colour={colours.close}
        hoverBackground={colours.closeHover}
        className="absolute right-4 top-4"
      />
      <h2 className="mb-6 text-xl font-bold" style={{ color: colours.title }}>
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
        className="w-full rounded-lg py-2.5 font-medium text-white transition-colors bg-[var(--bg)] hover:bg-[var(--hover-bg)]"
        style={cssVars({ "--bg": colours.action, "--hover-bg": colours.actionHover })}
      >
        {t("reader.firstTimeHint.gotIt")}
      </button>
    </ModalOverlay>
  );
}
