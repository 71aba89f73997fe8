// F11 anywhere on the page toggles the window's full-screen state through the shell's window
// commands. Presses are handled one after the other, so a quick double press really toggles
// twice instead of both presses reading the same old state.
import { useEffect } from "react";
import { isFullscreen, setFullscreen } from "../core/api";

export function toggleFullscreen(): Promise<void> {
  return isFullscreen().then((current) => setFullscreen(!current));
}

export function useFullscreenKey(): void {
  useEffect(() => {
    let queue = Promise.resolve();
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key !== "F11") return;
      event.preventDefault();
      queue = queue.then(() =>
        toggleFullscreen().catch((error) => console.error("Fullscreen API error:", error)),
      );
    };
    window.addEventListener("keydown", onKeyDown);
    return () => window.removeEventListener("keydown", onKeyDown);
  }, []);
}
