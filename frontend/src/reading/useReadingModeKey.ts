// The reading mode: in the reading view F11 also toggles it (App toggles full screen), with a
// notice each time. Two quick presses flip it twice.
import { useEffect, useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import { showSuccess } from "../components/useToast";

export function useReadingModeKey(active: boolean): boolean {
  const { i18n } = useTranslation();
  const [readingMode, setReadingMode] = useState(false);
  // The reading mode as last toggled, so two quick presses flip it twice.
  const readingModeNow = useRef(false);

  useEffect(() => {
    if (!active) return;
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key !== "F11") return;
      event.preventDefault();
      const entering = !readingModeNow.current;
      readingModeNow.current = entering;
      setReadingMode(entering);
      showSuccess(
        entering
          ? `${i18n.t("reader.readingMode")} - F11 ${i18n.t("reader.exitReadingMode")}`
          : i18n.t("reader.exitReadingMode"),
      );
    };
    window.addEventListener("keydown", onKeyDown);
    return () => window.removeEventListener("keydown", onKeyDown);
  }, [active, i18n]);

  return readingMode;
}
