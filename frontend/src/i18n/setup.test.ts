// The document's language follows the interface language: Chinese line breaking and the
// choice of fonts depend on <html lang>.
import i18n from "i18next";
import { describe, expect, it } from "vitest";

describe("document language", () => {
  it("follows every change of the interface language", async () => {
    for (const language of ["zh-CN", "en", "zh-CN"]) {
      await i18n.changeLanguage(language);
      expect(document.documentElement.lang).toBe(language);
    }
  });

  it("is English for a code the interface does not speak", async () => {
    await i18n.changeLanguage("zh-CN");
    await i18n.changeLanguage("fr");
    expect(document.documentElement.lang).toBe("en");
  });
});
