// public/start-language.js marks the document with the language the page's translations will
// start in, before the page's script runs: the same choice as toLanguage makes of what is stored.
import { readFileSync } from "node:fs";
import { describe, expect, it } from "vitest";
import { LANGUAGE_STORAGE_KEY, toLanguage } from "./languages";

const script = readFileSync("public/start-language.js", "utf8");

/** Runs the plain script as the page does, in the page's window. */
function runStartScript() {
  // eslint-disable-next-line @typescript-eslint/no-implied-eval
  const run = new Function(script) as () => void;
  run();
}

describe("the start's language", () => {
  it.each([null, "en", "zh-CN", "zh", "zh-cn", "fr", ""])("for a stored %s", (stored) => {
    if (stored === null) localStorage.removeItem(LANGUAGE_STORAGE_KEY);
    else localStorage.setItem(LANGUAGE_STORAGE_KEY, stored);
    document.documentElement.lang = "";
    runStartScript();
    expect(document.documentElement.lang).toBe(toLanguage(stored));
  });

  it("is English when the storage cannot be read", () => {
    const original = Object.getOwnPropertyDescriptor(window, "localStorage")!;
    Object.defineProperty(window, "localStorage", {
      configurable: true,
      get: () => {
        throw new Error("refused");
      },
    });
    try {
      runStartScript();
      expect(document.documentElement.lang).toBe("en");
    } finally {
      Object.defineProperty(window, "localStorage", original);
    }
  });
});
