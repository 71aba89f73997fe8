// The application frame: the current view and the settings dialog's open flag. The library
// list lives in useLibrary, the open book in useReader; the frame draws one view and, once
// for every view, the notice stack, the settings dialog and the first-time hint. A library
// that cannot be used shows its error screen instead of any view; a fault while a view or a
// dialog is drawn stops only that one (ViewErrorBoundary).
import { useCallback, useRef, useState } from "react";
import type { View } from "../core/types";
import { showSuccess, useToast } from "../components/useToast";
import { useLibrary } from "../library/useLibrary";
import { useReader } from "../reading/useReader";
import { useContentsDrawer } from "./useContentsDrawer";
import { useLibraryAccess } from "./useLibraryAccess";
import { useReadingNotes } from "../reading/useReadingNotes";
import type { Theme } from "../theme/palette";
import {
  AnalyticsView,
  FirstTimeHintDialog,
  ReadingView,
  SettingsDialog,
  useLaterViews,
} from "./laterViews";
import FallbackScreen from "./FallbackScreen";
import LibraryErrorScreen from "../library/LibraryErrorScreen";
import LibraryView from "../library/LibraryView";
import ViewErrorBoundary from "../components/ViewErrorBoundary";
import ToastContainer from "../components/ToastContainer";

interface ImmersiveAppProps {
  theme?: Theme;
}

export default function ImmersiveApp({ theme }: ImmersiveAppProps) {
  const [view, setView] = useState<View>("library");
  const [settingsOpen, setSettingsOpen] = useState(false);
  const { tocOpen, openToc, closeToc } = useContentsDrawer();
  const { toasts, removeToast } = useToast();
  const library = useLibrary();
  // The library's offset, kept while another view is shown.
  const libraryScroll = useRef(0);
  const reader = useReader({ library, active: view === "reading", showView: setView });
  const { noteLists, unusable, retry } = useLibraryAccess(library);
  const { loadBooks } = library;
  // Back from a view or dialog that failed to draw; no save of a book's place, as its chapter
  // area is gone: the place last saved stays.
  const leaveFault = useCallback(() => {
    setSettingsOpen(false);
    setView("library");
    void loadBooks();
  }, [loadBooks]);
  const { selectChapter, goToNextChapter } = reader;
  const onSelectChapter = useCallback(
    (index: number) => void selectChapter(index),
    [selectChapter],
  );
  const readingNotes = useReadingNotes({
    openBook: reader.book,
    chapterIndex: reader.chapterIndex,
    selectChapter: onSelectChapter,
    showSuccess,
  });

  const closeSettings = useCallback(() => setSettingsOpen(false), []);
  const { backToLibrary } = reader;
  const later = useLaterViews(library.loaded, reader.openBook, setView, setSettingsOpen);
  const { onOpenBook, navigate, openSettings } = later;

  const shownBook = view === "reading" ? reader.book : null;
  const hasChapters = shownBook !== null && shownBook.chapters.length > 0;
  // A book without chapters shows its no-content screen alone: no notices, no dialogs. The
  // fallback screen (the reading view without a book) shows the notices only.
  const noContent = shownBook !== null && !hasChapters;
  const withSettings = view !== "reading" || hasChapters;

  let content;
  if (view === "analytics") {
    content = <AnalyticsView onNavigate={navigate} onOpenSettings={openSettings} />;
  } else if (view === "library") {
    content = (
      <LibraryView
        books={library.books}
        loaded={library.loaded}
        importBusy={library.importBusy}
        onImport={() => void library.uploadBook()}
        onOpenBook={onOpenBook}
        onNavigate={navigate}
        onOpenSettings={openSettings}
        scrollOffset={libraryScroll}
      />
    );
  } else if (reader.book) {
    content = (
      <ReadingView
        book={reader.book}
        chapterIndex={reader.chapterIndex}
        readingMode={reader.readingMode}
        onBack={() => void backToLibrary()}
        onOpenSettings={openSettings}
        theme={theme}
        readerRef={reader.readerRef}
        pendingPlaceRef={reader.pendingPlaceRef}
        onSelectChapter={onSelectChapter}
        onNextChapter={goToNextChapter}
        tocOpen={tocOpen}
        onTocOpen={openToc}
        onTocClose={closeToc}
        notes={readingNotes}
        categories={noteLists.categories}
        tags={noteLists.tags}
      />
    );
  } else {
    content = <FallbackScreen />;
  }

  if (unusable !== null) return <LibraryErrorScreen cause={unusable} onRetry={retry} />;
  return (
    <>
      <ViewErrorBoundary key={view} onBack={leaveFault}>
        {content}
      </ViewErrorBoundary>
      {noContent ? null : <ToastContainer toasts={toasts} onRemove={removeToast} />}
      {withSettings && later.settingsReady ? (
        // The reading view and the library and analytics views have a dialog of their own, so
        // the selected tab starts again on a change between them but survives library <->
        // analytics.
        <ViewErrorBoundary onBack={leaveFault}>
          <SettingsDialog
            key={view === "reading" ? "reading" : "browsing"}
            isOpen={settingsOpen}
            onClose={closeSettings}
          />
        </ViewErrorBoundary>
      ) : null}
      {hasChapters ? (
        <ViewErrorBoundary onBack={leaveFault}>
          <FirstTimeHintDialog isOpen={reader.hintOpen} onClose={reader.closeHint} />
        </ViewErrorBoundary>
      ) : null}
    </>
  );
}
