// The start's shell: the frame's first render (the library, not loaded yet) as markup, in one
// language. The build writes it into index.html for each language (frontend/build/startShell),
// so that the window's first paint shows the frame while the page's script is still being
// read; the first render of the page's script then takes its place, drawn the same.
import { createInstance } from "i18next";
import { renderToStaticMarkup } from "react-dom/server";
import { I18nextProvider, initReactI18next } from "react-i18next";
import App from "./App";
import { resources } from "../i18n/setup";
import type { Language } from "../i18n/languages";

export function renderStartShell(language: Language): string {
  const i18n = createInstance();
  void i18n.use(initReactI18next).init({
    resources,
    lng: language,
    fallbackLng: "en",
    initAsync: false,
    interpolation: { escapeValue: false },
  });
  return renderToStaticMarkup(
    <I18nextProvider i18n={i18n}>
      <App />
    </I18nextProvider>,
  );
}
