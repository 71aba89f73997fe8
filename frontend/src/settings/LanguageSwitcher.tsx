// The language drop-down of the settings dialog's General tab. The choice takes effect at once
// and is stored for the next start.
import { useState } from "react";
import { Globe } from "lucide-react";
import { useTranslation } from "react-i18next";
import { LANGUAGE_CHOICES } from "../i18n/languages";
import { cssVars } from "../theme/cssVars";
import type { Theme } from "../theme/palette";

interface SwitcherColours {
  button: string;
  buttonHover: string;
  buttonText: string;
  menu: string;
  menuBorder: string;
  currentBackground: string;
  currentFirst: string;
  currentSecond: string;
  otherFirst: string;
  otherSecond: string;
  otherHover: string;
}

const COLOURS: Record<Theme, SwitcherColours> = {
  dark: {
    button: "#4A3D35",
    buttonHover: "#524439",
    buttonText: "#E8DDD0",
    menu: "#3A302A",
    menuBorder: "#4A3D35",
    currentBackground: "#4A3D35",
    currentFirst: "#D4A574",
    currentSecond: "#B8A895",
    otherFirst: "#B8A895",
    otherSecond: "#8B7355",
    otherHover: "#4A3D35",
  },
  light: {
    button: "#F3F4F6",
    buttonHover: "#E5E7EB",
    buttonText: "#374151",
    menu: "#FFFFFF",
    menuBorder: "#E5E7EB",
    currentBackground: "#EEF2FF",
    currentFirst: "#4F46E5",
    currentSecond: "#6366F1",
    otherFirst: "#374151",
    otherSecond: "#6B7280",
    otherHover: "#F3F4F6",
  },
};

interface LanguageSwitcherProps {
  theme?: Theme;
}

export default function LanguageSwitcher({ theme }: LanguageSwitcherProps) {
  const { i18n } = useTranslation();
  const [open, setOpen] = useState(false);
  const colours = COLOURS[theme ?? "light"];
  const current =
    LANGUAGE_CHOICES.find((choice) => choice.code === i18n.language) ?? LANGUAGE_CHOICES[0];

  return (
    <div className="relative inline-block">
      <button
        type="button"
        title="Change Language"
        aria-haspopup="listbox"
        aria-expanded={open}
        onClick={() => setOpen(true)}
        className="flex items-center gap-2 rounded-lg px-3 py-2 text-sm font-medium transition-colors bg-[var(--bg)] hover:bg-[var(--hover-bg)]"
        style={cssVars(
          { "--bg": colours.button, "--hover-bg": colours.buttonHover },
          { color: colours.buttonText },
        )}
      >
        <Globe size={16} aria-hidden="true" />
        {current.nativeName}
      </button>
      {open ? (
        <>
          <div
            className="fixed inset-0 z-10"
            data-testid="language-menu-backdrop"
            onClick={() => setOpen(false)}
          />
          <ul
            role="listbox"
            className="absolute left-0 top-full z-20 mt-2 w-48 overflow-hidden rounded-lg border shadow-lg"
            style={{ backgroundColor: colours.menu, borderColor: colours.menuBorder }}
          >
            {LANGUAGE_CHOICES.map((choice) => {
              const selected = choice.code === current.code;
              return (
                <li key={choice.code} role="option" aria-selected={selected}>
                  <button
                    type="button"
                    onClick={() => {
                      setOpen(false);
                      if (choice.code !== i18n.language) void i18n.changeLanguage(choice.code);
                    }}
                    className="block w-full px-4 py-2 text-left bg-[var(--bg)] hover:bg-[var(--hover-bg)]"
                    style={cssVars({
                      "--bg": selected ? colours.currentBackground : "transparent",
                      "--hover-bg": selected ? colours.currentBackground : colours.otherHover,
                    })}
                  >
                    <span
                      className="block text-sm font-medium"
                      style={{ color: selected ? colours.currentFirst : colours.otherFirst }}
                    >
                      {choice.nativeName}
                    </span>
                    <span
                      className="block text-xs"
                      style={{ color: selected ? colours.currentSecond : colours.otherSecond }}
                    >
                      {choice.name}
                    </span>
                  </button>
                </li>
              );
            })}
          </ul>
        </>
      ) : null}
    </div>
  );
}
