// The library view: header with navigation, settings and import, and the grid of book cards
// in a scrolling area below; without cards, "Loading..." until the first load has answered (shown
// only if that takes a moment), then the empty-library text. The area's offset is kept by the
// frame, so a return from a book shows the cards where the reader left them.
import { BookOpen } from "lucide-react";
import { useState, type RefObject } from "react";
import { useTranslation } from "react-i18next";
import type { LibraryBook, View } from "../core/types";
import BookGrid from "./BookGrid";
import HeaderTitle from "../components/HeaderTitle";
import ImportButton from "./ImportButton";
import SettingsButton from "../components/SettingsButton";
import ViewFrame from "../components/ViewFrame";
import ViewHeader from "../components/ViewHeader";
import ViewNavigation from "../components/ViewNavigation";
import { useKeptScroll } from "./useKeptScroll";

interface LibraryViewProps {
  books: LibraryBook[];
  /** Whether the list has been loaded once; the empty-library text waits for it. */
  loaded: boolean;
  importBusy: boolean;
  onImport: () => void;
  onOpenBook: (book: LibraryBook) => void;
  onNavigate: (view: View) => void;
  onOpenSettings: () => void;
  /** The scrolling offset, kept while the view is not shown. */
  scrollOffset: RefObject<number>;
}

export default function LibraryView({
  books,
  loaded,
  importBusy,
  onImport,
  onOpenBook,
  onNavigate,
  onOpenSettings,
  scrollOffset,
}: LibraryViewProps) {
  const { t } = useTranslation();
  // Held as state: the grid's rows are placed once the area is on the page.
  const [scroller, setScroller] = useState<HTMLElement | null>(null);
  useKeptScroll(books.length > 0 ? scroller : null, scrollOffset);
  return (
    <ViewFrame testId="library-view">
      <ViewHeader>
        <HeaderTitle icon={BookOpen} title={t("nav.library")} />
        <ViewNavigation current="library" onNavigate={onNavigate} />
        <div className="ml-auto flex items-center gap-3">
          <SettingsButton onClick={onOpenSettings} />
          <ImportButton busy={importBusy} onClick={onImport} />
        </div>
      </ViewHeader>
      <main ref={setScroller} className="flex-1 overflow-y-auto p-8">
        {books.length > 0 ? (
          <BookGrid
            books={books}
            scroller={scroller}
            initialOffset={scrollOffset.current}
            onOpenBook={onOpenBook}
          />
        ) : (
          <div
            className={
              "flex h-full items-center justify-center text-lg text-muted" +
              (loaded ? "" : " animate-appear-late")
            }
          >
            {loaded ? t("library.noBooks") : t("common.loading")}
          </div>
        )}
      </main>
    </ViewFrame>
  );
}
