// The selection toolbar's place for selections near the window's edges.
import { describe, expect, it } from "vitest";
import { selectionAnchor, toolbarPosition } from "./toolbarPosition";

describe("selection toolbar position", () => {
  it.each<[string, number, number, number, number]>([
    ["over the selection", 400, 300, 400, 250],
    ["held back from the right edge", 1350, 300, 1200, 250],
    ["not held back at the left edge", 5, 300, 5, 250],
    ["at least 10 px below the top", 400, 40, 400, 10],
  ])("%s", (_, x, y, centre, top) => {
    expect(toolbarPosition({ x, y }, 1400)).toEqual({ centre, top });
  });

  it("anchors at the box's centre, 10 px above it", () => {
    expect(selectionAnchor({ left: 100, top: 50, width: 40 })).toEqual({ x: 120, y: 40 });
  });
});
