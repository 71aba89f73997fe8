import { describe, expect, it } from "vitest";
import { applySelectionColours } from "./readerStyles";

describe("the page's selection colours", () => {
  it("write the style sheet only when the theme changes them", () => {
    const style = applySelectionColours(false);
    const writes: number[] = [];
    const observer = new MutationObserver((records) => writes.push(records.length));
    observer.observe(style, { childList: true, characterData: true, subtree: true });
    const steps = [false, false, true, true, false].map((isDark) => {
      applySelectionColours(isDark);
      const written = observer.takeRecords().length > 0;
      return { isDark, written, dark: style.textContent?.includes("#ffffff") };
    });
    observer.disconnect();
    expect(steps).toEqual([
      { isDark: false, written: false, dark: false },
      { isDark: false, written: false, dark: false },
      { isDark: true, written: true, dark: true },
      { isDark: true, written: false, dark: true },
      { isDark: false, written: true, dark: false },
    ]);
  });
});
