import { afterEach, describe, expect, it, vi } from "vitest";
import { warmFontFallbackAfterPaint } from "./fontFallbackWarmup";

const outOfView = () =>
  Array.from(document.body.querySelectorAll("div[aria-hidden='true']")).filter(
    (element) => element.textContent === "未",
  );

describe("the fallback font search's warm-up", () => {
  afterEach(() => vi.useRealTimers());

  it("lays the character out of view only after the next frame has painted, once a page", () => {
    vi.useFakeTimers({ toFake: ["requestAnimationFrame", "setTimeout"] });
    warmFontFallbackAfterPaint();
    warmFontFallbackAfterPaint();
    expect(outOfView()).toHaveLength(0);

    vi.advanceTimersToNextFrame();
    // The frame's own callbacks ran: its paint comes before the character.
    expect(outOfView()).toHaveLength(0);

    vi.runAllTimers();
    const [glyph, ...more] = outOfView();
    expect(more).toHaveLength(0);
    expect((glyph as HTMLElement).style.position).toBe("fixed");
  });
});
