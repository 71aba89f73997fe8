// The first-time hint of the reading view: offered 1 s after a book opens at its saved place,
// for the book opened last only, unless it was seen; stored as seen when it closes.
import { useCallback, useEffect, useRef, useState } from "react";
import { hasSeenFirstTimeHint, markFirstTimeHintSeen } from "../core/storage";

const HINT_DELAY_MS = 1000;

export function useFirstTimeHint() {
  const [hintOpen, setHintOpen] = useState(false);
  // The pending offer: one at a time, for the book opened last.
  const hintTimer = useRef<ReturnType<typeof setTimeout> | null>(null);

  const cancelHintOffer = useCallback(() => {
    if (hintTimer.current === null) return;
    clearTimeout(hintTimer.current);
    hintTimer.current = null;
  }, []);

  const offerHint = useCallback(() => {
    cancelHintOffer();
    hintTimer.current = setTimeout(() => {
      hintTimer.current = null;
      // The hint may have been closed (and stored as seen) since the book was opened.
      if (!hasSeenFirstTimeHint()) setHintOpen(true);
    }, HINT_DELAY_MS);
  }, [cancelHintOffer]);

  useEffect(() => cancelHintOffer, [cancelHintOffer]);

  const closeHint = useCallback(() => {
    setHintOpen(false);
    markFirstTimeHintSeen();
  }, []);

  return { hintOpen, offerHint, cancelHintOffer, closeHint };
}
