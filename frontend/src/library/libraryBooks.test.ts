// The library's own reading percentage and the cover gradient chosen by book id.
import { describe, expect, it } from "vitest";
import { COVER_GRADIENTS, coverGradient, readPercentage } from "./libraryBooks";

describe("readPercentage", () => {
  it.each([
    [0, 8, 13],
    [7, 8, 100],
    [8, 8, 100],
    [50, 8, 100],
    [0, 3, 33],
    [1, 3, 67],
    [28, 200, 15],
    [6, 200, 4],
    [0, 1, 100],
    [-3, 4, 0],
    [0, 0, 0],
  ])("chapter index %i of %i chapters is %i %%", (index, count, expected) => {
    expect(readPercentage(index, count)).toBe(expected);
  });
});

describe("coverGradient", () => {
  it("repeats every six ids", () => {
    expect(coverGradient(6)).toBe(coverGradient(12));
    expect(coverGradient(6)).toBe(COVER_GRADIENTS[0]);
    expect(coverGradient(6)).toContain("#334155");
    expect(coverGradient(5)).toContain("#BE185D");
    expect(new Set([1, 2, 3, 4, 5, 6].map(coverGradient)).size).toBe(6);
  });
});
