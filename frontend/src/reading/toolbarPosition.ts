// Where the selection toolbar stands: its centre over the selection, held back 200 px from the
// window's right edge, its top 60 px above the selection but at least 10 px below the top.
import type { Point } from "../ai/popoverPlacement";

export function toolbarPosition(
  anchor: Point,
  windowWidth: number,
): { centre: number; top: number } {
  return { centre: Math.min(anchor.x, windowWidth - 200), top: Math.max(10, anchor.y - 50) };
}

/** The anchor of a selection: its box's horizontal centre and 10 px above its top. */
export function selectionAnchor(box: { left: number; top: number; width: number }): Point {
  return { x: box.left + box.width / 2, y: box.top - 10 };
}
