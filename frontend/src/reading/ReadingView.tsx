// The reading view of the open book: header with the back button, the book's title and author
// and the settings button; the no-content screen for a book without chapters. The chapter
// area shows the title of the chapter on display. The frame draws the notices and dialogs.
import { ArrowLeft } from "lucide-react";
import { useTranslation } from "react-i18next";
import type { LibraryBook } from "../core/types";
import { cssVars } from "../theme/cssVars";
import { paletteOf, type Theme } from "../theme/palette";
import SettingsButton from "../components/SettingsButton";
import ViewFrame from "../components/ViewFrame";
import ViewHeader from "../components/ViewHeader";

interface ReadingViewProps {
  book: LibraryBook;
  chapterIndex: number;
  readingMode: boolean;
  onBack: () => void;
  onOpenSettings: () => void;
  theme?: Theme;
}

export default function ReadingView(props: ReadingViewProps) {
  const { book, chapterIndex, readingMode, theme } = props;
  const { t } = useTranslation();
  const palette = paletteOf(theme);
  const hasChapters = book.chapters.length > 0;
  const shown = hasChapters
    ? book.chapters[Math.min(Math.max(chapterIndex, 0), book.chapters.length - 1)]
    : null;

  const header = (
    <ViewHeader theme={theme}>
      <button
        type="button"
        onClick={props.onBack}
        className="flex shrink-0 items-center gap-2 whitespace-nowrap rounded-lg px-4 py-2 font-medium transition-colors bg-[var(--bg)] hover:bg-[var(--hover-bg)]"
        style={cssVars(
          { "--bg": palette.line, "--hover-bg": palette.lineHover },
          { color: palette.primaryText },
        )}
      >
        <ArrowLeft size={20} aria-hidden="true" />
        {t("nav.backToLibrary")}
      </button>
      <div className="ml-2 min-w-0 flex-1">
        <h1 className="truncate text-xl font-bold" style={{ color: palette.primaryText }}>
          {book.title}
        </h1>
        <p className="truncate text-sm" style={{ color: palette.secondaryText }}>
          {book.author}
        </p>
      </div>
      {hasChapters ? <SettingsButton onClick={props.onOpenSettings} theme={theme} /> : null}
    </ViewHeader>
  );

  if (!hasChapters) {
    return (
      <ViewFrame theme={theme} testId="reading-view">
        {header}
        <div
          className="flex flex-1 items-center justify-center"
          style={{ color: palette.secondaryText }}
        >
          {t("reader.noContent")}
        </div>
      </ViewFrame>
    );
  }

  return (
    <ViewFrame theme={theme} testId="reading-view">
      {readingMode ? null : header}
      <main className="flex flex-1 items-start justify-center overflow-y-auto p-8">
        <h2
          className="text-2xl font-bold"
          data-testid="chapter-title"
          style={{ color: palette.primaryText }}
        >
          {shown?.title}
        </h2>
      </main>
    </ViewFrame>
  );
}
