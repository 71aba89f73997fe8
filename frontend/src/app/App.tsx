// The root component: owns the colour theme (light at every start, never stored), which it
// sets on the root element before the page is painted, the floating theme button and the
// global F11 key, and draws the application frame; once it is drawn, the fallback font search
// is done after the first paint (fontFallbackWarmup).
import { useLayoutEffect, useState } from "react";
import ImmersiveApp from "./ImmersiveApp";
import ThemeToggleButton from "./ThemeToggleButton";
import { useFullscreenKey } from "./useFullscreenKey";
import { applyTheme, type Theme } from "../theme/palette";
import { markFrameRendered } from "./startMarks";
import { warmFontFallbackAfterPaint } from "./fontFallbackWarmup";

export default function App() {
  const [theme, setTheme] = useState<Theme>("light");
  useLayoutEffect(() => applyTheme(theme), [theme]);
  useLayoutEffect(markFrameRendered, []);
  useLayoutEffect(warmFontFallbackAfterPaint, []);
  useFullscreenKey();
  return (
    <>
      <ImmersiveApp theme={theme} />
      <ThemeToggleButton
        theme={theme}
        onToggle={() => setTheme((current) => (current === "dark" ? "light" : "dark"))}
      />
    </>
  );
}
