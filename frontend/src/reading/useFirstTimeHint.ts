// The first-time hint of the reading view: offered 1 s after a book opens at its saved place,
// for the book opened last only, unless it was seen; stored as seen when it closes. An offer
// cut short by leaving the book is owed: the next opening shows the hint at once.
import { useCallback, useEffect, useRef, useState } from "react";
import { hasSeenFirstTimeHint, markFirstTimeHintSeen } from "../core/storage";

const HINT_DELAY_MS = 1000;

export function useFirstTimeHint() {
  const [hintOpen, setHintOpen] = useState(false);
  // The pending offer: one at a time, for the book opened last.
  const hintTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const hintOwed = useRef(false);

  const cancelHintOffer = useCallback(() => {
    if (hintTimer.current === null) return;
    clearTimeout(hintTimer.current);
    hintTimer.current = null;
  }, []);

  /** The book is left: a pending offer is not dropped but owed to the next opening. */
  const postponeHintOffer = useCallback(() => {
    if (hintTimer.current !== null) hintOwed.current = true;
    cancelHintOffer();
  }, [cancelHintOffer]);

  const offerHint = useCallback(() => {
    cancelHintOffer();
    if (hintOwed.current) {
      hintOwed.current = false;
      if (!hasSeenFirstTimeHint()) setHintOpen(true);
      return;
    }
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

  return { hintOpen, offerHint, cancelHintOffer, postponeHintOffer, closeHint };
}
