// The language drop-down of the settings dialog's General tab. The choice takes effect at once
// and is stored for the next start.
import { useState } from "react";
import { Globe } from "lucide-react";
import { useTranslation } from "react-i18next";
import { LANGUAGE_CHOICES } from "../i18n/languages";
import { cssVars } from "../theme/cssVars";
import { paletteOf, type Theme } from "../theme/palette";

interface LanguageSwitcherProps {
  theme?: Theme;
}

export default function LanguageSwitcher({ theme }: LanguageSwitcherProps) {
  const { i18n } = useTranslation();
  const [open, setOpen] = useState(false);
  const palette = paletteOf(theme);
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
          { "--bg": palette.line, "--hover-bg": palette.lineHover },
          { color: palette.primaryText },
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
            style={{ backgroundColor: palette.dialogRaised, borderColor: palette.line }}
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
                      "--bg": selected ? palette.dialogTile : "transparent",
                      "--hover-bg": palette.dialogTile,
                    })}
                  >
                    <span
                      className="block text-sm font-medium"
                      style={{ color: selected ? palette.accent : palette.secondaryText }}
                    >
                      {choice.nativeName}
                    </span>
                    <span
                      className="block text-xs"
                      style={{ color: selected ? palette.secondaryText : palette.action }}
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
