// The root component: owns the colour theme (light at every start, never stored), the floating
// theme button and the global F11 key, and draws the application frame.
import { useEffect, useState } from "react";
import ImmersiveApp from "./ImmersiveApp";
import ThemeToggleButton from "./ThemeToggleButton";
import { useFullscreenKey } from "./useFullscreenKey";
import { applyPageBackground, type Theme } from "../theme/palette";

export default function App() {
  const [theme, setTheme] = useState<Theme>("light");
  useEffect(() => applyPageBackground(theme), [theme]);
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
