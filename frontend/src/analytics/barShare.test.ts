import { describe, expect, it } from "vitest";
import { barShare } from "./barShare";

describe("barShare", () => {
  it.each([
    [5, 10, 50],
    [10, 10, 100],
    [1, 3, 100 / 3],
    [0, 10, 0],
    // No notes at all: every bar empty, whatever its count.
    [4, 0, 0],
    [0, 0, 0],
    // All-time counts against a range's total: the bar fills its track and stops there.
    [7, 2, 100],
    [1000, 1, 100],
  ])("%i of %i fills %d %%", (count, whole, share) => {
    expect(barShare(count, whole)).toBeCloseTo(share);
  });
});
