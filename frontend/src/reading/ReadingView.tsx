// The reading view of the open book: header with the back button, the book's title and author
// and the settings button; below it the notes sidebar, the chapter area (table-of-contents
// drawer over the chapter view) and the note panel; only the chapter area in reading mode.
// A book without chapters shows the no-content screen. The frame draws the notices and dialogs.
import { ArrowLeft } from "lucide-react";
import type { ReactNode, Ref, RefObject } from "react";
import { useTranslation } from "react-i18next";
import type { Category, LibraryBook, Tag } from "../core/types";
import type { Theme } from "../theme/palette";
import SettingsButton from "../components/SettingsButton";
import ViewFrame from "../components/ViewFrame";
import ViewHeader from "../components/ViewHeader";
import { shownAuthor, shownTitle } from "../library/bookNames";
import CreateNoteDialog from "../notes/CreateNoteDialog";
import NoteDetailPanel from "../notes/NoteDetailPanel";
import NotesSidebar from "../notes/NotesSidebar";
import ReaderContent from "./ReaderContent";
import type { PlaceToRestore, ReaderHandle } from "./useReader";
import TableOfContents from "./TableOfContents";
import TocDrawer from "./TocDrawer";
import type { ReadingNotes } from "./useReadingNotes";

interface ReadingViewProps {
  book: LibraryBook;
  chapterIndex: number;
  readingMode: boolean;
  onBack: () => void;
  onOpenSettings: () => void;
  /** For the chapter view, whose markup and selection follow the theme. */
  theme?: Theme;
  readerRef: Ref<ReaderHandle>;
  pendingPlaceRef?: RefObject<PlaceToRestore | null>;
  onSelectChapter: (index: number) => void;
  onNextChapter: () => void;
  tocOpen: boolean;
  onTocOpen: () => void;
  onTocClose: () => void;
  notes: ReadingNotes;
  categories: Category[];
  tags: Tag[];
}

function ReadingHeader(props: {
  book: LibraryBook;
  onBack: () => void;
  onOpenSettings?: () => void;
}) {
  const { t } = useTranslation();
  return (
    <ViewHeader>
      <button
        type="button"
        onClick={props.onBack}
        className="flex shrink-0 items-center gap-2 whitespace-nowrap rounded-lg bg-line px-4 py-2 font-medium text-primary transition-colors hover:bg-line-hover"
      >
        <ArrowLeft size={20} aria-hidden="true" />
        {t("nav.backToLibrary")}
      </button>
      <div className="ml-2 min-w-0 flex-1">
        <h1 className="truncate text-xl font-bold text-primary">
          {shownTitle(props.book.title, t)}
        </h1>
        <p className="truncate text-sm text-muted">{shownAuthor(props.book.author, t)}</p>
      </div>
      {props.onOpenSettings ? <SettingsButton onClick={props.onOpenSettings} /> : null}
    </ViewHeader>
  );
}

/** A side column: a fifth of the row. */
function SideColumn({ children }: { children: ReactNode }) {
  return <div className="h-full w-1/5 shrink-0 overflow-hidden">{children}</div>;
}

/** The chapter area: the contents drawer beside the chapter view. */
function ChapterArea({ readerRef, ...props }: ReadingViewProps & { shownIndex: number }) {
  const { book, shownIndex, notes, readingMode } = props;
  return (
    <div className={`relative flex h-full ${readingMode ? "w-3/5" : "w-full"}`}>
      <TocDrawer isOpen={props.tocOpen} onOpen={props.onTocOpen} onClose={props.onTocClose}>
        <TableOfContents
          chapters={book.chapters}
          activeChapterIndex={shownIndex}
          onChapterClick={props.onSelectChapter}
        />
      </TocDrawer>
      <div className="h-full min-w-0 flex-1">
        <ReaderContent
          ref={readerRef}
          chapter={book.chapters[shownIndex]}
          theme={props.theme}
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
          pendingPlaceRef={props.pendingPlaceRef}
        />
      </div>
    </div>
  );
}

export default function ReadingView(props: ReadingViewProps) {
  const { book, chapterIndex, readingMode, notes } = props;
  const { t } = useTranslation();
  const shownIndex = Math.min(Math.max(chapterIndex, 0), book.chapters.length - 1);

  if (book.chapters.length === 0) {
    return (
      <ViewFrame testId="reading-view">
        <ReadingHeader book={book} onBack={props.onBack} />
        <div className="flex flex-1 items-center justify-center text-muted">
          {t("reader.noContent")}
        </div>
      </ViewFrame>
    );
  }

  return (
    <ViewFrame testId="reading-view">
      {readingMode ? null : (
        <ReadingHeader book={book} onBack={props.onBack} onOpenSettings={props.onOpenSettings} />
      )}
      <div className="flex min-h-0 flex-1 bg-page" data-testid="reading-row">
        {readingMode ? null : (
          <SideColumn>
            <NotesSidebar
              selectedNoteId={notes.selectedNote?.id ?? null}
              onSelectNote={notes.onSelectNote}
              onCreateNote={notes.onCreateNote}
              currentBookId={book.id}
              revision={notes.noteRevision}
              onNotesRestored={notes.reloadChapterNotes}
            />
          </SideColumn>
        )}
        <main
          className={`relative h-full ${readingMode ? "flex flex-1 justify-center" : "w-3/5 shrink-0"}`}
        >
          <ChapterArea {...props} shownIndex={shownIndex} />
        </main>
        {readingMode ? null : (
          <SideColumn>
            <NoteDetailPanel
              note={notes.selectedNote}
              onUpdate={notes.onUpdate}
              onDelete={notes.onDelete}
              categories={props.categories}
              tags={props.tags}
              onJumpToChapter={notes.onJumpToChapter}
              onJumpToNote={notes.onJumpToNote}
            />
          </SideColumn>
        )}
      </div>
      <CreateNoteDialog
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
