// The library view: header with navigation, settings and import, and the grid of book cards
// in a scrolling area below; without cards, "Loading..." until the first load has answered (shown
// only if that takes a moment), then the empty-library text.
import { BookOpen } from "lucide-react";
import { useTranslation } from "react-i18next";
import type { LibraryBook, View } from "../core/types";
import { paletteOf, type Theme } from "../theme/palette";
import BookCard from "./BookCard";
import HeaderTitle from "../components/HeaderTitle";
import ImportButton from "./ImportButton";
import SettingsButton from "../components/SettingsButton";
import ViewFrame from "../components/ViewFrame";
import ViewHeader from "../components/ViewHeader";
import ViewNavigation from "../components/ViewNavigation";

interface LibraryViewProps {
  books: LibraryBook[];
  /** Whether the list has been loaded once; the empty-library text waits for it. */
  loaded: boolean;
  importBusy: boolean;
  onImport: () => void;
  onOpenBook: (book: LibraryBook) => void;
  onNavigate: (view: View) => void;
  onOpenSettings: () => void;
  theme?: Theme;
}

export default function LibraryView({
  books,
  loaded,
  importBusy,
  onImport,
  onOpenBook,
  onNavigate,
  onOpenSettings,
  theme,
}: LibraryViewProps) {
  const { t } = useTranslation();
  const palette = paletteOf(theme);
  return (
    <ViewFrame theme={theme} testId="library-view">
      <ViewHeader theme={theme}>
        <HeaderTitle icon={BookOpen} title={t("nav.library")} theme={theme} />
        <ViewNavigation current="library" onNavigate={onNavigate} theme={theme} />
        <div className="ml-auto flex items-center gap-3">
          <SettingsButton onClick={onOpenSettings} theme={theme} />
          <ImportButton busy={importBusy} onClick={onImport} theme={theme} />
        </div>
      </ViewHeader>
      <main className="flex-1 overflow-y-auto p-8">
        {books.length > 0 ? (
          <div className="mx-auto grid max-w-7xl grid-cols-1 gap-6 md:grid-cols-2 lg:grid-cols-3 xl:grid-cols-4">
            {books.map((book) => (
              <BookCard key={book.id} book={book} onClick={onOpenBook} theme={theme} />
            ))}
          </div>
        ) : (
          <div
            className={
              "flex h-full items-center justify-center text-lg" +
              (loaded ? "" : " animate-appear-late")
            }
            style={{ color: palette.secondaryText }}
          >
            {loaded ? t("library.noBooks") : t("common.loading")}
          </div>
        )}
      </main>
    </ViewFrame>
  );
}
