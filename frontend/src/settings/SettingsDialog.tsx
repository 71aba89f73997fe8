// The application-wide settings: the AI tab opens the AI configuration dialog, the General tab
// holds the language choice and a note on the theme button. Only its close button closes it.
import { useState } from "react";
import { useTranslation } from "react-i18next";
import AiConfigDialog from "../ai/AiConfigDialog";
import CloseButton from "../components/CloseButton";
import LanguageSwitcher from "./LanguageSwitcher";
import ModalOverlay from "../components/ModalOverlay";

type Tab = "ai" | "general";

interface SettingsDialogProps {
  isOpen: boolean;
  onClose: () => void;
}

export default function SettingsDialog({ isOpen, onClose }: SettingsDialogProps) {
  const { t } = useTranslation();
  const [tab, setTab] = useState<Tab>("ai");
  const [aiConfigOpen, setAiConfigOpen] = useState(false);
  if (!isOpen) return null;

  const tabButton = (id: Tab, label: string) => {
    const selected = tab === id;
    return (
      <button
        type="button"
        role="tab"
        aria-selected={selected}
        onClick={() => setTab(id)}
        className={
          "px-6 py-3 font-medium " +
          (selected ? "border-b-2 border-accent bg-dialog-raised text-accent" : "text-muted")
        }
      >
        {label}
      </button>
    );
  };

  return (
    <>
      <ModalOverlay
        label={t("settings.title")}
        overlayClassName="z-50 p-4"
        panelClassName="flex max-h-[90vh] w-full max-w-5xl flex-col overflow-hidden rounded-lg bg-dialog"
      >
        <div className="flex items-center justify-between border-b border-line p-4">
          <h2 className="text-xl font-bold text-primary">{t("settings.title")}</h2>
          <CloseButton onClick={onClose} tone="theme" />
        </div>
        <div role="tablist" className="flex border-b border-line">
          {tabButton("ai", t("ai.config"))}
          {tabButton("general", t("settings.general"))}
        </div>
        <div className="min-h-[18rem] flex-1 overflow-y-auto bg-page p-6">
          {tab === "ai" ? (
            <div className="space-y-4">
              <p className="text-muted">{t("settings.aiConfigDescription")}</p>
              <button
                type="button"
                onClick={() => setAiConfigOpen(true)}
                className="rounded-lg bg-action px-4 py-2 font-medium text-on-action transition-colors hover:bg-action-hover"
              >
                {t("ai.config")}
              </button>
            </div>
          ) : (
            <div className="space-y-6">
              <section className="space-y-3">
                <h3 className="text-lg font-semibold text-primary">{t("settings.language")}</h3>
                <LanguageSwitcher />
              </section>
              <section className="space-y-3">
                <h3 className="text-lg font-semibold text-primary">{t("settings.appearance")}</h3>
                <p className="text-muted">{t("settings.themeToggleDescription")}</p>
              </section>
            </div>
          )}
        </div>
      </ModalOverlay>
      <AiConfigDialog
        isOpen={aiConfigOpen}
        onClose={() => setAiConfigOpen(false)}
        onSuccess={() => setAiConfigOpen(false)}
      />
    </>
  );
}
