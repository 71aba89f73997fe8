// Colours of the notes sidebar and the note panel from the palette's roles. Text fields and
// unselected cards lie on white in the light theme and on the page background in the dark one.
import { paletteOf, type Theme } from "../theme/palette";

export function notesColours(theme: Theme | undefined) {
  const palette = paletteOf(theme);
  const dark = theme === "dark";
  return {
    ...palette,
    field: dark ? palette.pageBackground : "#FFFFFF",
    selectedCard: dark ? palette.line : palette.pageBackground,
  };
}

export type NotesColours = ReturnType<typeof notesColours>;

/** A category's own colour for chips and badges: the colour as text, ~12.5 % as background. */
export function categoryTint(color: string | null | undefined) {
  return color ? { color, backgroundColor: `${color}20` } : {};
}
