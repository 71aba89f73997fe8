// The open book's state: the book with its chapters, the current chapter index, the reading
// mode (F11 in the reading view) and the first-time hint; opening a book at its saved position
// and going back to the library with the position saved. The chapter area is reached through
// `readerRef`.
import { useCallback, useEffect, useMemo, useRef, useState, type RefObject } from "react";
import { useTranslation } from "react-i18next";
import { hasSeenFirstTimeHint, markFirstTimeHintSeen } from "../core/storage";
import type { LibraryBook, ReaderChapter, ReadingProgress, View } from "../core/types";
import { useLatestGate } from "../core/useLatestGate";
import { showSuccess } from "../components/useToast";
import type { Library } from "../library/useLibrary";
import { getReadingProgress } from "./api";
import { loadChapterContent, loadChapterList } from "./chapters";
import { saveOpenPosition, useChapterNavigation } from "./useChapterNavigation";

/** What the reading view's chapter area offers the frame. */
export interface ReaderHandle {
  getScrollPosition(): number;
  setScrollPosition(offset: number): void;
}

export interface Reader {
  /** The open book, or null in the library and analytics views. */
  book: LibraryBook | null;
  /** The current chapter index; the chapter on display is it limited to the book. */
  chapterIndex: number;
  readingMode: boolean;
  hintOpen: boolean;
  readerRef: RefObject<ReaderHandle | null>;
  openBook(book: LibraryBook): Promise<void>;
  backToLibrary(): Promise<void>;
  /** Makes another chapter current (the contents, the note panel, the next-chapter button). */
  selectChapter(index: number): Promise<void>;
  /** The next chapter that is not a part only grouping its sections. */
  goToNextChapter(): void;
  /** Saves the current chapter and the chapter area's offset. */
  savePosition(): Promise<void>;
  /** Replaces the open book and its library entry, e.g. after a chapter was loaded into it. */
  storeBook(book: LibraryBook): void;
  closeHint(): void;
}

interface ReaderOptions {
  library: Pick<Library, "entryOf" | "storeEntry" | "loadBooks">;
  /** True while the reading view is the current view: F11 then toggles the reading mode. */
  active: boolean;
  showView(view: View): void;
}

/** The book with the chapter at `index` loaded, if it held no content yet. */
export async function withChapterLoaded(book: LibraryBook, index: number): Promise<LibraryBook> {
  const chapter: ReaderChapter | undefined = book.chapters[index];
  if (!chapter || chapter.content) return book;
  const loaded = await loadChapterContent(book.id, chapter.id);
  return {
    ...book,
    chapters: book.chapters.map((c, i) =>
      i === index ? { ...c, content: loaded.content, renderMode: loaded.render_mode } : c,
    ),
  };
}

export function useReader({ library, active, showView }: ReaderOptions): Reader {
  const { i18n } = useTranslation();
  const { entryOf, storeEntry, loadBooks } = library;
  const [book, setBookState] = useState<LibraryBook | null>(null);
  const [chapterIndex, setChapterIndexState] = useState(0);
  // The open book and the index as the latest change left them, for calls that await.
  const bookNow = useRef<LibraryBook | null>(null);
  const indexNow = useRef(0);
  const setBook = useCallback((next: LibraryBook | null) => {
    bookNow.current = next;
    setBookState(next);
  }, []);
  const setChapterIndex = useCallback((index: number) => {
    indexNow.current = index;
    setChapterIndexState(index);
  }, []);
  const [readingMode, setReadingMode] = useState(false);
  const [hintOpen, setHintOpen] = useState(false);
  const readerRef = useRef<ReaderHandle | null>(null);
  // The reading mode as last toggled, so two quick presses flip it twice.
  const readingModeNow = useRef(false);
  const openings = useLatestGate();
  // The pending offer of the first-time hint: one at a time, for the book opened last.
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
    }, 1000);
  }, [cancelHintOffer]);

  useEffect(() => cancelHintOffer, [cancelHintOffer]);

  const storeBook = useCallback(
    (next: LibraryBook) => {
      setBook(next);
      storeEntry(next);
    },
    [storeEntry, setBook],
  );

  const openBook = useCallback(
    async (clicked: LibraryBook) => {
      // Two quick clicks open the book clicked last, not the one whose answers came last.
      const isCurrent = openings.begin();
      cancelHintOffer();
      let saved: ReadingProgress | null = null;
      try {
        saved = await getReadingProgress(clicked.id);
      } catch (error) {
        console.error("获取阅读进度失败:", error);
      }
      console.debug("saved position", saved);

      let entry = entryOf(clicked.id) ?? clicked;
      if (entry.chapters.length === 0) {
        const chapters = await loadChapterList(clicked.id);
        entry = { ...entry, chapters };
        if (chapters.length > 0) storeEntry(entry);
      }
      if (!isCurrent()) return;

      if (entry.chapters.length === 0) {
        setBook(entry);
        setChapterIndex(0);
        showView("reading");
        return;
      }
      let target = saved?.chapter_index ?? 0;
      const restore = target >= 0 && target < entry.chapters.length;
      if (!restore) target = 0;
      console.debug("opening chapter", target);

      const loaded = await withChapterLoaded(entry, target);
      if (loaded !== entry) {
        entry = loaded;
        storeEntry(entry);
        if (!isCurrent()) return;
      }

      setBook(entry);
      setChapterIndex(target);
      showView("reading");
      if (!restore) return;
      if (!hasSeenFirstTimeHint()) offerHint();
      const offset = saved?.scroll_offset ?? 0;
      if (offset > 0) {
        console.debug("restoring scroll offset", offset);
        setTimeout(() => readerRef.current?.setScrollPosition(offset), 300);
      }
    },
    [openings, cancelHintOffer, offerHint, entryOf, storeEntry, showView, setBook, setChapterIndex],
  );

  const savePosition = useCallback(
    () => saveOpenPosition({ openBook: bookNow, chapterIndex: indexNow, reader: readerRef }),
    [],
  );

  const { selectChapter, goToNextChapter } = useChapterNavigation({
    openBook: bookNow,
    chapterIndex: indexNow,
    reader: readerRef,
    setChapterIndex,
    storeBook,
    entryOf,
    storeEntry,
  });

  const backToLibrary = useCallback(async () => {
    cancelHintOffer();
    await savePosition();
    showView("library");
    setBook(null);
    setChapterIndex(0);
    void loadBooks();
  }, [cancelHintOffer, savePosition, showView, loadBooks, setBook, setChapterIndex]);

  // In the reading view F11 also toggles the reading mode (App toggles full screen).
  useEffect(() => {
    if (!active) return;
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key !== "F11") return;
      event.preventDefault();
      const entering = !readingModeNow.current;
      readingModeNow.current = entering;
      setReadingMode(entering);
      showSuccess(
        entering
          ? `${i18n.t("reader.readingMode")} - F11 ${i18n.t("reader.exitReadingMode")}`
          : i18n.t("reader.exitReadingMode"),
      );
    };
    window.addEventListener("keydown", onKeyDown);
    return () => window.removeEventListener("keydown", onKeyDown);
  }, [active, i18n]);

  const closeHint = useCallback(() => {
    setHintOpen(false);
    markFirstTimeHintSeen();
  }, []);

  return useMemo(
    () => ({
      book,
      chapterIndex,
      readingMode,
      hintOpen,
      readerRef,
      openBook,
      backToLibrary,
      selectChapter,
      goToNextChapter,
      savePosition,
      storeBook,
      closeHint,
    }),
    [
      book,
      chapterIndex,
      readingMode,
      hintOpen,
      openBook,
      backToLibrary,
      selectChapter,
      goToNextChapter,
      savePosition,
      storeBook,
      closeHint,
    ],
  );
}
