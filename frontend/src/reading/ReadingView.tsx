// The reading view of the open book: header with the back button, the book's title and author
// and the settings button; below it the notes sidebar, the chapter area (table-of-contents
// drawer over the chapter view) and the note panel; only the chapter area in reading mode.
// A book without chapters shows the no-content screen. The frame draws the notices and dialogs.
import { ArrowLeft } from "lucide-react";
import type { Ref } from "react";
import { useTranslation } from "react-i18next";
import type { Category, LibraryBook, Tag } from "../core/types";
import { cssVars } from "../theme/cssVars";
import { paletteOf, type Theme } from "../theme/palette";
import SettingsButton from "../components/SettingsButton";
import ViewFrame from "../components/ViewFrame";
import ViewHeader from "../components/ViewHeader";
import ReaderContent from "./ReaderContent";
import type { ReaderHandle } from "./useReader";
import TableOfContents from "./TableOfContents";
import TocDrawer from "./TocDrawer";
import type { ReadingNotes } from "./useReadingNotes";
import CreateNoteDialogSlot from "./slots/CreateNoteDialogSlot";
import NoteDetailPanelSlot from "./slots/NoteDetailPanelSlot";
import NotesSidebarSlot from "./slots/NotesSidebarSlot";

interface ReadingViewProps {
  book: LibraryBook;
  chapterIndex: number;
  readingMode: boolean;
  onBack: () => void;
  onOpenSettings: () => void;
  theme?: Theme;
  readerRef: Ref<ReaderHandle>;
  onSelectChapter: (index: number) => void;
  onNextChapter: () => void;
  tocOpen: boolean;
  onTocOpen: () => void;
  onTocClose: () => void;
  notes: ReadingNotes;
  categories: Category[];
  tags: Tag[];
}

export default function ReadingView({ readerRef, ...props }: ReadingViewProps) {
  const { book, chapterIndex, readingMode, theme } = props;
  const { t } = useTranslation();
  const palette = paletteOf(theme);
  const hasChapters = book.chapters.length > 0;
  const shownIndex = Math.min(Math.max(chapterIndex, 0), book.chapters.length - 1);
  const notes = props.notes;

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
      <div
        className="flex min-h-0 flex-1"
        style={{ backgroundColor: palette.pageBackground }}
        data-testid="reading-row"
      >
        {readingMode ? null : (
          <aside
            className="h-full w-1/5 shrink-0 overflow-hidden border-r"
            style={{ backgroundColor: palette.surface, borderColor: palette.line }}
          >
            <NotesSidebarSlot
              key={notes.noteRevision}
              selectedNoteId={notes.selectedNote?.id ?? null}
              onSelectNote={notes.onSelectNote}
              onCreateNote={notes.onCreateNote}
              currentBookId={book.id}
              theme={theme}
            />
          </aside>
        )}
        <main
          className={`relative h-full ${readingMode ? "flex flex-1 justify-center" : "w-3/5 shrink-0"}`}
        >
          <div className={`relative h-full ${readingMode ? "w-3/5" : "w-full"}`}>
            <TocDrawer
              isOpen={props.tocOpen}
              onOpen={props.onTocOpen}
              onClose={props.onTocClose}
              theme={theme}
            >
              <TableOfContents
                chapters={book.chapters}
                activeChapterIndex={shownIndex}
                onChapterClick={props.onSelectChapter}
                theme={theme}
              />
            </TocDrawer>
            <ReaderContent
              ref={readerRef}
              chapter={book.chapters[shownIndex]}
              theme={theme}
              bookId={book.id}
              chapterIndex={shownIndex}
              notes={notes.chapterNotes}
              onTextSelection={notes.openCreateNote}
              onAnnotate={notes.annotate}
              onNoteClick={notes.onNoteClick}
              jumpToNoteId={notes.jumpToNoteId}
              onNextChapter={props.onNextChapter}
              hasNextChapter={shownIndex < book.chapters.length - 1}
              isReadingMode={readingMode}
            />
          </div>
        </main>
        {readingMode ? null : (
          <aside
            className="h-full w-1/5 shrink-0 overflow-hidden border-l"
            style={{ backgroundColor: palette.surface, borderColor: palette.line }}
          >
            <NoteDetailPanelSlot
              note={notes.selectedNote}
              onUpdate={notes.onUpdate}
              onDelete={notes.onDelete}
              categories={props.categories}
              tags={props.tags}
              onJumpToChapter={notes.onJumpToChapter}
              onJumpToNote={notes.onJumpToNote}
              theme={theme}
            />
          </aside>
        )}
      </div>
      <CreateNoteDialogSlot
        isOpen={notes.createDialogOpen}
        onClose={notes.onCreateClose}
        onSuccess={notes.onCreateSuccess}
        highlightedText={notes.highlightedText}
        bookId={book.id}
        chapterIndex={shownIndex}
      />
    </ViewFrame>
  );
}
