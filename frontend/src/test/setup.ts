// Set-up shared by every component test: DOM matchers, the translations, a clean page per test.
import "@testing-library/jest-dom/vitest";
import { cleanup } from "@testing-library/react";
import i18n from "i18next";
import { afterEach, beforeEach } from "vitest";
import { setTransport } from "../core/api";
import { resetToastsForTests } from "../components/useToast";
import { setupTranslations } from "../i18n/setup";

setupTranslations();

beforeEach(async () => {
  window.localStorage.clear();
  await i18n.changeLanguage("en");
});

afterEach(() => {
  cleanup();
  setTransport(null);
  resetToastsForTests();
});
