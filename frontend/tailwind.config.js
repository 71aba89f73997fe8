// Tailwind scans the page's sources. Every role of the palette (src/theme/palette.ts) is a
// colour of its own that reads the role's CSS variable, which the page's theme sets on the root
// (`bg-surface`, `text-muted`, `hover:bg-line-hover`); the reading progress is a gradient,
// `bg-progress`. Its dark variants follow the operating system's colour scheme instead; only
// the chapter view's note marks and selection toolbar use them.
//
// The typography rules add no quotation marks to a quotation's first and last paragraphs: a
// book's text carries its own, and a `p:first-of-type` / `p:last-of-type` rule makes the engine
// style again every paragraph of a parent whenever one is added to it, which turns a long
// chapter built piece by piece into a quadratic amount of work.
import typography from "@tailwindcss/typography";
import { ROLES, palettes, roleName, roleVariable } from "./src/theme/palette";

const GRADIENTS = ["progress"];

// The page's typeface: the desktop's own, then the system's sans-serif, colour emoji last.
// Every family the system lacks costs a font lookup for each size and weight the first frame
// draws (WebKit here knows no `ui-sans-serif`, nor the other systems' emoji fonts), about 20 ms
// of the first layout with the default list.
const SANS = ["system-ui", "sans-serif", '"Noto Color Emoji"'];

const roleColours = Object.fromEntries(
  ROLES.filter((role) => !GRADIENTS.includes(role)).map((role) => [
    roleName(role),
    `var(${roleVariable(role)})`,
  ]),
);

// The light theme, every start's, as the style sheet's own: the start's shell (index.html) is
// painted in it before the page's script sets the theme on the root element (applyTheme).
const lightTheme = ({ addBase }) =>
  addBase({
    ":root": Object.fromEntries(ROLES.map((role) => [roleVariable(role), palettes.light[role]])),
    "html, body, #root": { "background-color": palettes.light.page },
  });

/** @type {import('tailwindcss').Config} */
export default {
  content: ["./index.html", "./src/**/*.{ts,tsx}"],
  darkMode: "media",
  theme: {
    extend: {
      fontFamily: { sans: SANS },
      typography: {
        DEFAULT: {
          css: {
            "blockquote p:first-of-type::before": null,
            "blockquote p:last-of-type::after": null,
          },
        },
      },
      colors: roleColours,
      backgroundImage: Object.fromEntries(
        GRADIENTS.map((role) => [role, `var(${roleVariable(role)})`]),
      ),
      keyframes: {
        "hint-in": {
          from: { opacity: "0", transform: "scale(0.95)" },
          to: { opacity: "1", transform: "scale(1)" },
        },
        appear: { from: { opacity: "0" }, to: { opacity: "1" } },
      },
      animation: {
        "hint-in": "hint-in 0.3s ease-out",
        // Hidden for its first 0.4 s, so that a quick answer never flashes it.
        "appear-late": "appear 0.2s ease-out 0.4s both",
      },
    },
  },
  plugins: [typography, lightTheme],
};
