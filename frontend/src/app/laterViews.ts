// The views a start does not show: the reading and analytics views (with the chapter rendering,
// the note panels and the charts) and the first-time hint, in chunks of their own, fetched once
// the library has loaded, so the first paint waits only for the library's script. The frame
// changes to such a view only once its chunk is there (at once after the first moments).
import { useCallback, useEffect } from "react";
import type { LibraryBook, View } from "../core/types";
import { afterLoading, laterView } from "./laterView";

const analyticsView = laterView(() => import("../analytics/AnalyticsView"));
const readingView = laterView(() => import("../reading/ReadingView"));
const hintDialog = laterView(() => import("../settings/FirstTimeHintDialog"));
export const AnalyticsView = analyticsView.View;
export const ReadingView = readingView.View;
export const FirstTimeHintDialog = hintDialog.View;

/** Fetches the chunks once the library has loaded; opening a book and moving to the analytics
 *  view wait for theirs. */
export function useLaterViews(
  libraryLoaded: boolean,
  openBook: (book: LibraryBook) => Promise<void>,
  setView: (view: View) => void,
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
  useEffect(() => {
    if (!libraryLoaded) return;
    void readingView.preload();
    void hintDialog.preload();
    void analyticsView.preload();
  }, [libraryLoaded]);
  return { onOpenBook, navigate };
}
