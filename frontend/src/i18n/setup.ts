// Translation set-up, run once before the first render. The language of a start is the one
// stored under i18nextLng by the last change (English on a fresh profile, or for anything but
// the two exact codes); the browser's own language list is not consulted, and the start's
// language and every change are written back under the same key. Read and written here
// directly: a detector library would add its code and its start-up work to the page's first
// script for this one key.
import i18n, { type i18n as I18n } from "i18next";
import { initReactI18next } from "react-i18next";
import { en } from "./en";
import { zhCN } from "./zh-CN";
import { LANGUAGE_CHOICES, LANGUAGE_STORAGE_KEY, toLanguage, type Language } from "./languages";

export const resources = {
  en: { translation: en },
  "zh-CN": { translation: zhCN },
};

export function setupTranslations(instance: I18n = i18n): I18n {
  void instance.use(initReactI18next).init({
    resources,
    lng: storedLanguage(),
    fallbackLng: "en",
    supportedLngs: LANGUAGE_CHOICES.map((choice) => choice.code),
    nonExplicitSupportedLngs: false,
    load: "currentOnly",
    debug: false,
    initAsync: false,
    interpolation: { escapeValue: false },
  });
  followLanguage(instance.language);
  instance.on("languageChanged", followLanguage);
  return instance;
}

// Storage that cannot be used (a page without it, a refused access) leaves English.
function storedLanguage(): Language {
  try {
    return toLanguage(window.localStorage.getItem(LANGUAGE_STORAGE_KEY));
  } catch {
    return "en";
  }
}

function followLanguage(code: string): void {
  const language = toLanguage(code);
  try {
    window.localStorage.setItem(LANGUAGE_STORAGE_KEY, language);
  } catch {
    // Not kept for the next start; this one goes on in the language.
  }
  if (typeof document !== "undefined") document.documentElement.lang = language;
}
