// The explanation popover's place for anchors all over a 1000 × 700 window.
import { describe, expect, it } from "vitest";
import { popoverPlacement } from "./popoverPlacement";

const viewport = { width: 1000, height: 700 };

describe("popover placement", () => {
  it.each<[string, number, number, number, number]>([
    ["below and right of the anchor", 300, 200, 300, 210],
    ["held 16 px inside the right edge", 900, 200, 1000 - 416, 210],
    ["held 16 px inside the left edge", 4, 200, 16, 210],
    ["above the anchor near the bottom", 300, 500, 300, 190],
    ["just fits below", 300, 374, 300, 384],
    ["one pixel too low goes above", 300, 375, 300, 65],
  ])("%s", (_, x, y, left, top) => {
    expect(popoverPlacement({ x, y }, viewport)).toEqual({ left, top });
  });

  it("never stands above 16 px from the top in a low window", () => {
    expect(popoverPlacement({ x: 300, y: 200 }, { width: 1000, height: 500 })).toEqual({
      left: 300,
      top: 16,
    });
  });
});
