// The application-wide settings: the AI tab opens the AI configuration dialog, the General tab
// holds the language choice and a note on the theme button. Only its close button closes it.
import { useState } from "react";
import { useTranslation } from "react-i18next";
import { cssVars } from "../theme/cssVars";
import { paletteOf, type Theme } from "../theme/palette";
import AiConfigDialog from "../ai/AiConfigDialog";
import CloseButton from "../components/CloseButton";
import LanguageSwitcher from "./LanguageSwitcher";
import ModalOverlay from "../components/ModalOverlay";

type Tab = "ai" | "general";

interface SettingsDialogProps {
  isOpen: boolean;
  onClose: () => void;
  theme?: Theme;
}

export default function SettingsDialog({ isOpen, onClose, theme }: SettingsDialogProps) {
  const { t } = useTranslation();
  const [tab, setTab] = useState<Tab>("ai");
  const [aiConfigOpen, setAiConfigOpen] = useState(false);
  if (!isOpen) return null;
  const palette = paletteOf(theme);

  const tabButton = (id: Tab, label: string) => {
    const selected = tab === id;
    return (
      <button
        type="button"
        role="tab"
        aria-selected={selected}
        onClick={() => setTab(id)}
        className={"px-6 py-3 font-medium " + (selected ? "border-b-2" : "")}
        style={
          selected
            ? {
                color: palette.accent,
                borderColor: palette.accent,
                backgroundColor: palette.dialogRaised,
              }
            : { color: palette.secondaryText }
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
        panelClassName="flex max-h-[90vh] w-full max-w-5xl flex-col overflow-hidden rounded-lg"
        panelStyle={{ backgroundColor: palette.dialogPanel }}
      >
        <div
          className="flex items-center justify-between border-b p-4"
          style={{ borderColor: palette.line }}
        >
          <h2 className="text-xl font-bold" style={{ color: palette.primaryText }}>
            {t("settings.title")}
          </h2>
          <CloseButton
            onClick={onClose}
            colour={palette.secondaryText}
            hoverBackground={palette.line}
          />
        </div>
        <div role="tablist" className="flex border-b" style={{ borderColor: palette.line }}>
          {tabButton("ai", t("ai.config"))}
          {tabButton("general", t("settings.general"))}
        </div>
        <div
          className="min-h-[18rem] flex-1 overflow-y-auto p-6"
          style={{ backgroundColor: palette.pageBackground }}
        >
          {tab === "ai" ? (
            <div className="space-y-4">
              <p style={{ color: palette.secondaryText }}>{t("settings.aiConfigDescription")}</p>
              <button
                type="button"
                onClick={() => setAiConfigOpen(true)}
                className="rounded-lg px-4 py-2 font-medium transition-colors bg-[var(--bg)] hover:bg-[var(--hover-bg)]"
                style={cssVars(
                  { "--bg": palette.action, "--hover-bg": palette.actionHover },
                  { color: palette.textOnAction },
                )}
              >
                {t("ai.config")}
              </button>
            </div>
          ) : (
            <div className="space-y-6">
              <section className="space-y-3">
                <h3 className="text-lg font-semibold" style={{ color: palette.primaryText }}>
                  {t("settings.language")}
                </h3>
                <LanguageSwitcher theme={theme} />
              </section>
              <section className="space-y-3">
                <h3 className="text-lg font-semibold" style={{ color: palette.primaryText }}>
                  {t("settings.appearance")}
                </h3>
                <p style={{ color: palette.secondaryText }}>
                  {t("settings.themeToggleDescription")}
                </p>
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
