// The colour of a category on its chips and badges.

/** The category's own colour as text and, at about 12.5 %, as background; none without one. */
export function categoryTint(color: string | null | undefined) {
  return color ? { color, backgroundColor: `${color}20` } : {};
}
