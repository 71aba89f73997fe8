// The views a start does not show: the reading and analytics views (with the chapter rendering,
// the note panels and the charts), the first-time hint and the settings dialog (with the AI
// configuration), in chunks of their own, fetched once the library has loaded, so the first
// paint waits only for the library's script. The frame changes to such a view, or opens the
// dialog, only once its chunk is there (at once after the first moments).
import { useCallback, useEffect, useState } from "react";
import type { LibraryBook, View } from "../core/types";
import { afterLoading, laterView } from "./laterView";

const analyticsView = laterView(() => import("../analytics/AnalyticsView"));
const readingView = laterView(() => import("../reading/ReadingView"));
const hintDialog = laterView(() => import("../settings/FirstTimeHintDialog"));
const settingsDialog = laterView(() => import("../settings/SettingsDialog"));
export const AnalyticsView = analyticsView.View;
export const ReadingView = readingView.View;
export const FirstTimeHintDialog = hintDialog.View;
export const SettingsDialog = settingsDialog.View;

/** Fetches the chunks once the library has loaded; opening a book, moving to the analytics
 *  view and opening the settings wait for theirs. `settingsReady`: the settings dialog's chunk
 *  is there, so the frame can hold the (closed) dialog without waiting for it. */
export function useLaterViews(
  libraryLoaded: boolean,
  openBook: (book: LibraryBook) => Promise<void>,
  setView: (view: View) => void,
  setSettingsOpen: (open: boolean) => void,
) {
  const onOpenBook = useCallback(
    (book: LibraryBook) => afterLoading([readingView, hintDialog], () => void openBook(book)),
    [openBook],
  );
  const navigate = useCallback(
    (next: View) =>
      next === "analytics" ? afterLoading([analyticsView], () => setView(next)) : setView(next),
    [setView],
  );
  const [settingsReady, setSettingsReady] = useState(settingsDialog.loaded);
  const openSettings = useCallback(
    () =>
      afterLoading([settingsDialog], () => {
        setSettingsReady(true);
        setSettingsOpen(true);
      }),
    [setSettingsOpen],
  );
  useEffect(() => {
    if (!libraryLoaded) return;
    void readingView.preload();
    void hintDialog.preload();
    void analyticsView.preload();
    void settingsDialog.preload().then(() => setSettingsReady(true));
  }, [libraryLoaded]);
  return { onOpenBook, navigate, openSettings, settingsReady };
}
