// The language drop-down of the settings dialog's General tab. The choice takes effect at once
// and is stored for the next start.
import { useState } from "react";
import { Globe } from "lucide-react";
import { useTranslation } from "react-i18next";
import { LANGUAGE_CHOICES } from "../i18n/languages";

/** A menu entry's fill and its two lines' colours, chosen or not. */
const ENTRY = {
  chosen: {
    entry: "bg-lang-chosen",
    name: "text-lang-chosen-name",
    english: "text-lang-chosen-english",
  },
  other: { entry: "bg-transparent", name: "text-lang-name", english: "text-lang-english" },
};

export default function LanguageSwitcher() {
  const { i18n } = useTranslation();
  const [open, setOpen] = useState(false);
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
        className="flex items-center gap-2 rounded-lg bg-switcher px-3 py-2 text-sm font-medium text-on-switcher transition-colors hover:bg-switcher-hover"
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
            className="absolute left-0 top-full z-20 mt-2 w-48 overflow-hidden rounded-lg border border-lang-menu-border bg-lang-menu shadow-lg"
          >
            {LANGUAGE_CHOICES.map((choice) => {
              const selected = choice.code === current.code;
              const look = ENTRY[selected ? "chosen" : "other"];
              return (
                <li key={choice.code} role="option" aria-selected={selected}>
                  <button
                    type="button"
                    onClick={() => {
                      setOpen(false);
                      if (choice.code !== i18n.language) void i18n.changeLanguage(choice.code);
                    }}
                    className={`block w-full px-4 py-2 text-left hover:bg-lang-menu-hover ${look.entry}`}
                  >
                    <span className={`block text-sm font-medium ${look.name}`}>
                      {choice.nativeName}
                    </span>
                    <span className={`block text-xs ${look.english}`}>{choice.name}</span>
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
