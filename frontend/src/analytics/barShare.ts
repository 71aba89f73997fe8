// The width of a count's bar as a percentage of its track.

/**
 * `count` as a share of `whole`, 0 to 100. A whole of 0 gives an empty bar; a share above
 * 100 % (a date range's note total against all-time category counts) fills the track and no
 * more, so the bar never runs out of it.
 */
export function barShare(count: number, whole: number): number {
  if (!(whole > 0) || !(count > 0)) return 0;
  return Math.min(100, (count / whole) * 100);
}
