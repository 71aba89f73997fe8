// The tips shown once in the reading view: F11 for full-screen reading and text selection for
// the AI explanation. Its owner stores that it was seen when it closes.
import { Keyboard, Sparkles, type LucideIcon } from "lucide-react";
import { useTranslation } from "react-i18next";
import CloseButton from "../components/CloseButton";
import ModalOverlay from "../components/ModalOverlay";

interface FirstTimeHintDialogProps {
  isOpen: boolean;
  onClose: () => void;
}

function Tip({
  icon: Icon,
  main,
  description,
}: {
  icon: LucideIcon;
  main: string;
  description: string;
}) {
  return (
    <div className="flex items-start gap-3">
      <div className="shrink-0 rounded-lg bg-dialog-tile p-2">
        <Icon size={20} className="text-accent" aria-hidden="true" />
      </div>
      <div>
        <p className="font-medium text-primary">{main}</p>
        <p className="text-sm text-muted">{description}</p>
      </div>
    </div>
  );
}

export default function FirstTimeHintDialog({ isOpen, onClose }: FirstTimeHintDialogProps) {
  const { t } = useTranslation();
  if (!isOpen) return null;
  return (
    <ModalOverlay
      label={t("reader.firstTimeHint.title")}
      overlayClassName="z-50 p-4"
      panelClassName="relative w-full max-w-md animate-hint-in rounded-lg bg-dialog p-6"
    >
      <CloseButton onClick={onClose} tone="theme" className="absolute right-4 top-4" />
      <h2 className="mb-6 text-xl font-bold text-primary">{t("reader.firstTimeHint.title")}</h2>
      <div className="mb-6 space-y-4">
        <Tip
          icon={Keyboard}
          main={t("reader.firstTimeHint.fullscreen")}
          description={t("reader.firstTimeHint.fullscreenDesc")}
        />
        <Tip
          icon={Sparkles}
          main={t("reader.firstTimeHint.aiExplain")}
          description={t("reader.firstTimeHint.aiExplainDesc")}
        />
      </div>
      <button
        type="button"
        onClick={onClose}
        className="w-full rounded-lg bg-action py-2.5 font-medium text-on-action transition-colors hover:bg-action-hover"
      >
        {t("reader.firstTimeHint.gotIt")}
      </button>
    </ModalOverlay>
  );
}
