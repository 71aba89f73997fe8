// The open book's state: the book with its chapters, the current chapter index, the reading
// mode (F11 in the reading view) and the first-time hint; opening a book at its saved position
// and going back to the library with the position saved. The chapter area is reached through
// `readerRef`.
import { useCallback, useEffect, useMemo, useRef, type RefObject } from "react";
import { onPageLeave } from "../core/pageLeave";
import type { LibraryBook, View } from "../core/types";
import { useStateNow } from "../core/useStateNow";
import type { Library } from "../library/useLibrary";
import { useBookOpening } from "./useBookOpening";
import { saveOpenPosition, useChapterNavigation } from "./useChapterNavigation";
import { useFirstTimeHint } from "./useFirstTimeHint";
import { useReadingModeKey } from "./useReadingModeKey";

/** A reading place to show at the chapter's first paint: the saved place of a book opened. */
export interface PlaceToRestore {
  bookId: number;
  index: number;
  offset: number;
}

/** What the reading view's chapter area offers the frame. */
export interface ReaderHandle {
  getScrollPosition: () => number;
  setScrollPosition: (offset: number) => void;
}

export interface Reader {
  /** The open book, or null in the library and analytics views. */
  book: LibraryBook | null;
  /** The current chapter index; the chapter on display is it limited to the book. */
  chapterIndex: number;
  readingMode: boolean;
  hintOpen: boolean;
  readerRef: RefObject<ReaderHandle | null>;
  /** Taken by the chapter view when it first paints that chapter with its content. */
  pendingPlaceRef: RefObject<PlaceToRestore | null>;
  openBook: (book: LibraryBook) => Promise<void>;
  backToLibrary: () => Promise<void>;
  /** Makes another chapter current (the contents, the note panel, the next-chapter button). */
  selectChapter: (index: number) => Promise<void>;
  /** The next chapter that is not a part only grouping its sections. */
  goToNextChapter: () => void;
  /** Saves the current chapter and the chapter area's offset. */
  savePosition: () => Promise<void>;
  /** Replaces the open book and its library entry, e.g. after a chapter was loaded into it. */
  storeBook: (book: LibraryBook) => void;
  closeHint: () => void;
}

interface ReaderOptions {
  library: Pick<Library, "entryOf" | "storeEntry" | "loadBooks">;
  /** True while the reading view is the current view: F11 then toggles the reading mode. */
  active: boolean;
  showView: (view: View) => void;
}

const SCROLL_SETTLED_MS = 1000;

/**
 * The place of the open book is saved when the page goes away (the window closes, a reload)
 * and once the chapter area has not scrolled for a second.
 */
function useSavedWhileReading(bookId: number | null, save: () => Promise<void>) {
  useEffect(() => {
    if (bookId === null) return;
    let timer: ReturnType<typeof setTimeout> | undefined;
    const onScroll = (event: Event) => {
      const target = event.target;
      if (!(target instanceof Element) || target.getAttribute("data-testid") !== "chapter-area") {
        return;
      }
      clearTimeout(timer);
      timer = setTimeout(() => void save(), SCROLL_SETTLED_MS);
    };
    // Scroll events do not bubble: the chapter area's are seen on their way down.
    document.addEventListener("scroll", onScroll, { capture: true, passive: true });
    const stopLeave = onPageLeave(() => {
      clearTimeout(timer);
      return save();
    });
    return () => {
      clearTimeout(timer);
      document.removeEventListener("scroll", onScroll, { capture: true });
      stopLeave();
    };
  }, [bookId, save]);
}

export function useReader({ library, active, showView }: ReaderOptions): Reader {
  const { entryOf, storeEntry, loadBooks } = library;
  // The open book and the index, also as the latest change left them for calls that await.
  const [book, setBook, bookNow] = useStateNow<LibraryBook | null>(null);
  const [chapterIndex, setChapterIndex, indexNow] = useStateNow(0);
  const readingMode = useReadingModeKey(active);
  const { hintOpen, offerHint, cancelHintOffer, postponeHintOffer, closeHint } = useFirstTimeHint();
  const readerRef = useRef<ReaderHandle | null>(null);
  const pendingPlaceRef = useRef<PlaceToRestore | null>(null);

  const storeBook = useCallback(
    (next: LibraryBook) => {
      setBook(next);
      storeEntry(next);
    },
    [storeEntry, setBook],
  );

  const show = useCallback(
    (entry: LibraryBook, index: number) => {
      setBook(entry);
      setChapterIndex(index);
      showView("reading");
    },
    [setBook, setChapterIndex, showView],
  );

  const openBook = useBookOpening({
    entryOf,
    storeEntry,
    show,
    offerHint,
    cancelHintOffer,
    pendingPlaceRef,
  });

  const savePosition = useCallback(
    () => saveOpenPosition({ openBook: bookNow, chapterIndex: indexNow, reader: readerRef }),
    [bookNow, indexNow],
  );
  useSavedWhileReading(book?.id ?? null, savePosition);

  const { selectChapter, goToNextChapter } = useChapterNavigation({
    openBook: bookNow,
    chapterIndex: indexNow,
    reader: readerRef,
    pendingPlaceRef,
    setChapterIndex,
    storeBook,
    entryOf,
    storeEntry,
  });

  const backToLibrary = useCallback(async () => {
    postponeHintOffer();
    await savePosition();
    showView("library");
    setBook(null);
    setChapterIndex(0);
    void loadBooks();
  }, [postponeHintOffer, savePosition, showView, loadBooks, setBook, setChapterIndex]);

  return useMemo(
    () => ({
      book,
      chapterIndex,
      readingMode,
      hintOpen,
      readerRef,
      pendingPlaceRef,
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
