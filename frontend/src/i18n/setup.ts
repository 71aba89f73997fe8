// Translation set-up, run once before the first render. The language of a start is the one
// stored under i18nextLng by the last change (English on a fresh profile); the browser's own
// language list is not consulted, and every change is written back under the same key.
import i18n, { type i18n as I18n } from "i18next";
import LanguageDetector from "i18next-browser-languagedetector";
import { initReactI18next } from "react-i18next";
import { en } from "./en";
import { zhCN } from "./zh-CN";
import { LANGUAGE_CHOICES, LANGUAGE_STORAGE_KEY, toLanguage } from "./languages";

export const resources = {
  en: { translation: en },
  "zh-CN": { translation: zhCN },
};

export function setupTranslations(instance: I18n = i18n): I18n {
  void instance
    .use(LanguageDetector)
    .use(initReactI18next)
    .init({
      resources,
      fallbackLng: "en",
      supportedLngs: LANGUAGE_CHOICES.map((choice) => choice.code),
      nonExplicitSupportedLngs: false,
      load: "currentOnly",
      debug: false,
      initAsync: false,
      interpolation: { escapeValue: false },
      detection: {
        order: ["localStorage"],
        lookupLocalStorage: LANGUAGE_STORAGE_KEY,
        caches: ["localStorage"],
        convertDetectedLanguage: toLanguage,
      },
    });
  syncDocumentLanguage(instance.language);
  instance.on("languageChanged", syncDocumentLanguage);
  return instance;
}

function syncDocumentLanguage(language: string): void {
  if (typeof document !== "undefined") document.documentElement.lang = toLanguage(language);
}
