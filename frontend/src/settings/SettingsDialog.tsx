// The application-wide settings: the AI tab opens the AI configuration dialog, the General tab
// holds the language choice and a note on the theme button. Only its close button closes it.
import { useState } from "react";
import { useTranslation } from "react-i18next";
import { cssVars } from "../theme/cssVars";
import type { Theme } from "../theme/palette";
import AiConfigDialog from "../ai/AiConfigDialog";
import CloseButton from "../components/CloseButton";
import LanguageSwitcher from "./LanguageSwitcher";
import ModalOverlay from "../components/ModalOverlay";

type Tab = "ai" | "general";

interface DialogColours {
  panel: string;
  border: string;
  heading: string;
  close: string;
  closeHover: string;
  content: string;
  paragraph: string;
  accent: string;
  selectedTab: string;
  otherTab: string;
  action: string;
  actionHover: string;
}

const COLOURS: Record<Theme, DialogColours> = {
  dark: {
    panel: "#2D2520",
    border: "#4A3D35",
    heading: "#E8DDD0",
    close: "#B8A895",
    closeHover: "#4A3D35",
    content: "#2D2520",
    paragraph: "#B8A895",
    accent: "#D4A574",
    selectedTab: "#3A302A",
    otherTab: "#B8A895",
    action: "#8B7355",
    actionHover: "#9A8164",
  },
  light: {
    panel: "#FFFFFF",
    border: "#D4C8B8",
    heading: "#3E3530",
    close: "#6B5D52",
    closeHover: "#D4C8B8",
    content: "#F5F1E8",
    paragraph: "#6B5D52",
    accent: "#A67C52",
    selectedTab: "#F5F1E8",
    otherTab: "#6B5D52",
    action: "#A67C52",
    actionHover: "#B58A61",
  },
};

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
  const colours = COLOURS[theme ?? "light"];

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
                color: colours.accent,
                borderColor: colours.accent,
                backgroundColor: colours.selectedTab,
              }
            : { color: colours.otherTab }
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
        overlayClassName="z-50"
        panelClassName="flex max-h-[90vh] w-full max-w-5xl flex-col overflow-hidden rounded-lg"
        panelStyle={{ backgroundColor: colours.panel }}
      >
        <div
          className="flex items-center justify-between border-b p-4"
          style={{ borderColor: colours.border }}
        >
          <h2 className="text-xl font-bold" style={{ color: colours.heading }}>
            {t("settings.title")}
          </h2>
          <CloseButton
            onClick={onClose}
            colour={colours.close}
            hoverBackground={colours.closeHover}
          />
        </div>
        <div role="tablist" className="flex border-b" style={{ borderColor: colours.border }}>
          {tabButton("ai", t("ai.config"))}
          {tabButton("general", t("settings.general"))}
        </div>
        <div
          className="min-h-[18rem] flex-1 overflow-y-auto p-6"
          style={{ backgroundColor: colours.content }}
        >
          {tab === "ai" ? (
            <div className="space-y-4">
              <p style={{ color: colours.paragraph }}>{t("settings.aiConfigDescription")}</p>
              <button
                type="button"
                onClick={() => setAiConfigOpen(true)}
                className="rounded-lg px-4 py-2 font-medium text-white transition-colors bg-[var(--bg)] hover:bg-[var(--hover-bg)]"
                style={cssVars({ "--bg": colours.action, "--hover-bg": colours.actionHover })}
              >
                {t("ai.config")}
              </button>
            </div>
          ) : (
            <div className="space-y-6">
              <section className="space-y-3">
                <h3 className="text-lg font-semibold" style={{ color: colours.heading }}>
                  {t("settings.language")}
                </h3>
                <LanguageSwitcher theme={theme} />
              </section>
              <section className="space-y-3">
                <h3 className="text-lg font-semibold" style={{ color: colours.heading }}>
                  {t("settings.appearance")}
                </h3>
                <p style={{ color: colours.paragraph }}>{t("settings.themeToggleDescription")}</p>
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
