// Tailwind scans the page's sources. Its dark variants follow the operating system's colour
// scheme; the page's own light and dark themes set palette colours on the elements instead.
import typography from "@tailwindcss/typography";

/** @type {import('tailwindcss').Config} */
export default {
  content: ["./index.html", "./src/**/*.{ts,tsx}"],
  darkMode: "media",
  theme: {
    extend: {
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
  plugins: [typography],
};
