// The colour of each role in the dark and the light theme. The theme is set once, on the root
// element, as one CSS variable per role (applyTheme); Tailwind names each role as a colour of
// its own that reads the variable (tailwind.config.js: `bg-surface`, `text-muted`,
// `hover:bg-line-hover`), so components carry classes and never the theme. An absent theme
// counts as "light".

export type Theme = "light" | "dark";

export interface Palette {
  /** Document, body, root, view backgrounds, reading area, dialog content areas. */
  page: string;
  /** Headers, side columns, drawer, book cards, menus. */
  surface: string;
  /** Borders, active navigation, hover fill of plain buttons, progress track. */
  line: string;
  /** Hover of the active navigation button, the back button and filled plain buttons. */
  lineHover: string;
  /** Titles and body text. */
  primary: string;
  /** Secondary text: authors, captions, placeholders' neighbours, plain icons. */
  muted: string;
  /** Large header icons, selected tab, icons of the hint's tips. */
  accent: string;
  /** Import button, selected table-of-contents entry, the dialogs' main buttons. */
  action: string;
  actionHover: string;
  onAction: string;
  /** Panels of the settings dialog, the first-time hint and the explanation popover. */
  dialog: string;
  /** Raised on a dialog: its selected tab, a drop-down menu, the popover's header. */
  dialogRaised: string;
  /** Tiles and highlighted entries on a dialog: the hint's icon tiles, the current menu entry. */
  dialogTile: string;
  /** The notes sidebar's search box and its cards that are not selected. */
  field: string;
  /** The selected card of the notes sidebar. */
  cardSelected: string;
  /** The text fields of the note panel. */
  panelField: string;
  /** A note's tag chips on its card and in the note panel, and their text. */
  chip: string;
  onChip: string;
  themeButton: string;
  onThemeButton: string;
  /** The fill of a book's reading progress (a gradient). */
  progress: string;
  /** The rule above the next-chapter button, and the button's text. */
  readerRule: string;
  onReaderNext: string;
  /** Inline code, and code blocks and table headers, in the chapter. */
  readerCode: string;
  readerBlock: string;
  /** The chapter area's scroll bar. */
  scrollTrack: string;
  scrollThumb: string;
  scrollThumbHover: string;
  /** The passage quoted in the explanation popover: its fill, bar and text. */
  quote: string;
  quoteBar: string;
  onQuote: string;
  /** The explanation popover's failure: its fill and text. */
  failure: string;
  onFailure: string;
  /** The language switcher's button (and under the pointer) and its text. */
  switcher: string;
  switcherHover: string;
  onSwitcher: string;
  /** The language menu: fill, border, an entry under the pointer, the chosen entry's fill. */
  langMenu: string;
  langMenuBorder: string;
  langMenuHover: string;
  langChosen: string;
  /** The two lines of the chosen entry and of the others: native name, then English name. */
  langChosenName: string;
  langChosenEnglish: string;
  langName: string;
  langEnglish: string;
}

export type Role = keyof Palette;

export const palettes: Record<Theme, Palette> = {
  dark: {
    page: "#2D2520",
    surface: "#3A302A",
    line: "#4A3D35",
    lineHover: "#524439",
    primary: "#E8DDD0",
    muted: "#B8A895",
    accent: "#D4A574",
    action: "#8B7355",
    actionHover: "#9A8164",
    onAction: "#FFFFFF",
    dialog: "#2D2520",
    dialogRaised: "#3A302A",
    dialogTile: "#4A3D35",
    field: "#2D2520",
    cardSelected: "#4A3D35",
    panelField: "#3A302A",
    chip: "#3A302A",
    onChip: "#E8DDD0",
    themeButton: "#D4A574",
    onThemeButton: "#2D2520",
    progress: "linear-gradient(to right, #8B7355, #A67C52)",
    readerRule: "rgba(184, 168, 149, 0.2)",
    onReaderNext: "#F5F1E8",
    readerCode: "rgba(255, 255, 255, 0.1)",
    readerBlock: "rgba(255, 255, 255, 0.05)",
    scrollTrack: "rgba(74, 61, 53, 0.3)",
    scrollThumb: "rgba(139, 115, 85, 0.6)",
    scrollThumbHover: "rgba(139, 115, 85, 0.8)",
    quote: "#3A302A",
    quoteBar: "#D4A574",
    onQuote: "#E8DDD0",
    failure: "#3A302A",
    onFailure: "#FCA5A5",
    switcher: "#4A3D35",
    switcherHover: "#524439",
    onSwitcher: "#E8DDD0",
    langMenu: "#3A302A",
    langMenuBorder: "#4A3D35",
    langMenuHover: "#4A3D35",
    langChosen: "#4A3D35",
    langChosenName: "#D4A574",
    langChosenEnglish: "#B8A895",
    langName: "#B8A895",
    langEnglish: "#8B7355",
  },
  light: {
    page: "#F5F1E8",
    surface: "#EAE4D8",
    line: "#D4C8B8",
    lineHover: "#C9BDAD",
    primary: "#3E3530",
    muted: "#6B5D52",
    accent: "#A67C52",
    action: "#A67C52",
    actionHover: "#B58A61",
    onAction: "#FFFFFF",
    dialog: "#FFFFFF",
    dialogRaised: "#F5F1E8",
    dialogTile: "#EAE4D8",
    field: "#FFFFFF",
    cardSelected: "#F5F1E8",
    panelField: "#FFFFFF",
    chip: "#F3F4F6",
    onChip: "#374151",
    themeButton: "#5A4A3A",
    onThemeButton: "#F5F1E8",
    progress: "linear-gradient(to right, #A67C52, #C9A06E)",
    readerRule: "rgba(107, 93, 82, 0.2)",
    onReaderNext: "#FFFFFF",
    readerCode: "rgba(0, 0, 0, 0.05)",
    readerBlock: "rgba(0, 0, 0, 0.03)",
    scrollTrack: "rgba(212, 200, 184, 0.3)",
    scrollThumb: "rgba(166, 124, 82, 0.6)",
    scrollThumbHover: "rgba(166, 124, 82, 0.8)",
    quote: "#FEF3C7",
    quoteBar: "#F59E0B",
    onQuote: "#92400E",
    failure: "#FEE2E2",
    onFailure: "#DC2626",
    switcher: "#F3F4F6",
    switcherHover: "#E5E7EB",
    onSwitcher: "#374151",
    langMenu: "#FFFFFF",
    langMenuBorder: "#E5E7EB",
    langMenuHover: "#F3F4F6",
    langChosen: "#EEF2FF",
    langChosenName: "#4F46E5",
    langChosenEnglish: "#6366F1",
    langName: "#374151",
    langEnglish: "#6B7280",
  },
};

/** A role's name in classes and variables: `lineHover` is `line-hover`. */
export function roleName(role: Role): string {
  return role.replace(/[A-Z]/g, (letter) => `-${letter.toLowerCase()}`);
}

/** The CSS variable that holds a role's colour. */
export function roleVariable(role: Role): string {
  return `--qs-${roleName(role)}`;
}

export const ROLES = Object.keys(palettes.light) as Role[];

/**
 * Sets every role's variable on the root element for the theme, paints the document, the body
 * and the root element in the theme's page background, and sets the keyboard focus ring of
 * every control (index.css) to the theme's accent.
 */
export function applyTheme(theme: Theme): void {
  const palette = palettes[theme];
  const root = document.documentElement;
  for (const role of ROLES) root.style.setProperty(roleVariable(role), palette[role]);
  const targets = [root, document.body, document.getElementById("root")];
  for (const element of targets)
    element?.style.setProperty("background-color", palette.page, "important");
  root.style.setProperty("--focus-ring", palette.accent);
}
