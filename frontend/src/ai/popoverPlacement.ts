// Where the explanation popover stands: beside the selection's anchor, kept 16 px inside the
// window, and above the anchor when it would run off the bottom.

export interface Point {
  x: number;
  y: number;
}

export const POPOVER_WIDTH = 400;
export const POPOVER_HEIGHT = 300;
const MARGIN = 16;
const GAP = 10;

export function popoverPlacement(
  anchor: Point,
  viewport: { width: number; height: number },
): { left: number; top: number } {
  let left = anchor.x;
  let top = anchor.y + GAP;
  if (left + POPOVER_WIDTH > viewport.width - MARGIN)
    left = viewport.width - POPOVER_WIDTH - MARGIN;
  if (left < MARGIN) left = MARGIN;
  if (top + POPOVER_HEIGHT > viewport.height - MARGIN) top = anchor.y - POPOVER_HEIGHT - GAP;
  if (top < MARGIN) top = MARGIN;
  return { left, top };
}
