// Set-up shared by every component test: DOM matchers, the translations, a clean page per test.
import "@testing-library/jest-dom/vitest";
import { cleanup, configure } from "@testing-library/react";
import i18n from "i18next";
import { afterEach, beforeEach } from "vitest";
import { setTransport } from "../core/api";
import { resetToastsForTests } from "../components/useToast";
import { setupTranslations } from "../i18n/setup";

setupTranslations();

// Waits for the page's answers allow for a loaded machine: the default 1 s of findBy* and
// waitFor is shorter than jsdom takes to render a list when every core is busy.
configure({ asyncUtilTimeout: 5000 });

beforeEach(async () => {
  window.localStorage.clear();
  await i18n.changeLanguage("en");
});

afterEach(() => {
  cleanup();
  setTransport(null);
  resetToastsForTests();
});
