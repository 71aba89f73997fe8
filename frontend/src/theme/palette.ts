// The colour of each role in the dark and the light theme. Themed components set these
// colours on their elements explicitly; an absent theme counts as "light".

export type Theme = "light" | "dark";

export interface Palette {
  /** Document, body, root, view backgrounds, reading area, dialog content areas. */
  pageBackground: string;
  /** Headers, side columns, drawer, book cards, menus. */
  surface: string;
  /** Borders, active navigation, hover fill of plain buttons, progress track. */
  line: string;
  /** Hover of the active navigation button, the back button and filled plain buttons. */
  lineHover: string;
  primaryText: string;
  secondaryText: string;
  /** Large header icons, selected tab, icons of the hint's tips. */
  accent: string;
  /** Import button, selected table-of-contents entry, the dialogs' main buttons. */
  action: string;
  actionHover: string;
  textOnAction: string;
  /** Panels of the settings dialog and the first-time hint. */
  dialogPanel: string;
  /** Raised on a dialog: its selected tab, a drop-down menu. */
  dialogRaised: string;
  /** Tiles and highlighted entries on a dialog: the hint's icon tiles, the current menu entry. */
  dialogTile: string;
  /** The notes sidebar's search box and its cards that are not selected. */
  field: string;
  /** The selected card of the notes sidebar. */
  selectedCard: string;
  /** The text fields of the note panel. */
  panelField: string;
  /** A note's tag chips on its card and in the note panel, and their text. */
  tagChip: string;
  tagChipText: string;
  themeButton: string;
  themeButtonIcon: string;
  progressFill: string;
}

export const palettes: Record<Theme, Palette> = {
  dark: {
    pageBackground: "#2D2520",
    surface: "#3A302A",
    line: "#4A3D35",
    lineHover: "#524439",
    primaryText: "#E8DDD0",
    secondaryText: "#B8A895",
    accent: "#D4A574",
    action: "#8B7355",
    actionHover: "#9A8164",
    textOnAction: "#FFFFFF",
    dialogPanel: "#2D2520",
    dialogRaised: "#3A302A",
    dialogTile: "#4A3D35",
    field: "#2D2520",
    selectedCard: "#4A3D35",
    panelField: "#3A302A",
    tagChip: "#3A302A",
    tagChipText: "#E8DDD0",
    themeButton: "#D4A574",
    themeButtonIcon: "#2D2520",
    progressFill: "linear-gradient(to right, #8B7355, #A67C52)",
  },
  light: {
    pageBackground: "#F5F1E8",
    surface: "#EAE4D8",
    line: "#D4C8B8",
    lineHover: "#C9BDAD",
    primaryText: "#3E3530",
    secondaryText: "#6B5D52",
    accent: "#A67C52",
    action: "#A67C52",
    actionHover: "#B58A61",
    textOnAction: "#FFFFFF",
    dialogPanel: "#FFFFFF",
    dialogRaised: "#F5F1E8",
    dialogTile: "#EAE4D8",
    field: "#FFFFFF",
    selectedCard: "#F5F1E8",
    panelField: "#FFFFFF",
    tagChip: "#F3F4F6",
    tagChipText: "#374151",
    themeButton: "#5A4A3A",
    themeButtonIcon: "#F5F1E8",
    progressFill: "linear-gradient(to right, #A67C52, #C9A06E)",
  },
};

export function paletteOf(theme: Theme | undefined): Palette {
  return palettes[theme ?? "light"];
}

/**
 * Paints the document, the body and the root element in the theme's page background, and sets
 * the keyboard focus ring of every control (index.css) to the theme's accent.
 */
export function applyPageBackground(theme: Theme): void {
  const colour = palettes[theme].pageBackground;
  const targets = [document.documentElement, document.body, document.getElementById("root")];
  for (const element of targets)
    element?.style.setProperty("background-color", colour, "important");
  document.documentElement.style.setProperty("--focus-ring", palettes[theme].accent);
}
