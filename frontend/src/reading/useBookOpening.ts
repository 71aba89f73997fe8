// Opening a book: its saved position, its chapter list (loaded once and kept on its library
// entry), the chapter it opens at loaded, then the view shown; at the saved place, the
// first-time hint is offered and the saved offset handed to the chapter view, which shows it at
// the chapter's first paint. Two quick clicks
// open the book clicked last, not the one whose answers came last.
import { useCallback, type RefObject } from "react";
import { hasSeenFirstTimeHint } from "../core/storage";
import type { LibraryBook, ReaderChapter, ReadingProgress } from "../core/types";
import { useLatestGate } from "../core/useLatestGate";
import { getReadingProgress } from "./api";
import { loadChapterContent, loadChapterList } from "./chapters";
import type { PlaceToRestore } from "./useReader";

interface BookOpeningInput {
  entryOf: (bookId: number) => LibraryBook | undefined;
  storeEntry: (entry: LibraryBook) => void;
  /** Shows the reading view with the book at the chapter. */
  show: (entry: LibraryBook, index: number) => void;
  offerHint: () => void;
  cancelHintOffer: () => void;
  pendingPlaceRef: RefObject<PlaceToRestore | null>;
}

/** The book with the chapter at `index` loaded, if it held no content yet. */
async function withChapterLoaded(book: LibraryBook, index: number): Promise<LibraryBook> {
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

/** The saved position; none when the core cannot say (written to the console). */
async function readSavedPosition(bookId: number): Promise<ReadingProgress | null> {
  let saved: ReadingProgress | null = null;
  try {
    saved = await getReadingProgress(bookId);
  } catch (error) {
    console.error("获取阅读进度失败:", error);
  }
  console.debug("saved position", saved);
  return saved;
}

/** The chapter a book opens at: the saved one when the book has it, else the first. */
function startChapter(saved: ReadingProgress | null, chapterCount: number) {
  const index = saved?.chapter_index ?? 0;
  const restore = index >= 0 && index < chapterCount;
  return { target: restore ? index : 0, restore };
}

export function useBookOpening(input: BookOpeningInput) {
  const { entryOf, storeEntry, show, offerHint, cancelHintOffer, pendingPlaceRef } = input;
  const openings = useLatestGate();
  return useCallback(
    async (clicked: LibraryBook) => {
      const isCurrent = openings.begin();
      cancelHintOffer();
      const saved = await readSavedPosition(clicked.id);
      let entry = entryOf(clicked.id) ?? clicked;
      if (entry.chapters.length === 0) {
        const chapters = await loadChapterList(clicked.id);
        entry = { ...entry, chapters };
        if (chapters.length > 0) storeEntry(entry);
      }
      if (!isCurrent()) return;
      if (entry.chapters.length === 0) {
        show(entry, 0);
        return;
      }

      const { target, restore } = startChapter(saved, entry.chapters.length);
      console.debug("opening chapter", target);
      const loaded = await withChapterLoaded(entry, target);
      if (loaded !== entry) {
        entry = loaded;
        storeEntry(entry);
        if (!isCurrent()) return;
      }

      const offset = restore ? (saved?.scroll_offset ?? 0) : 0;
      pendingPlaceRef.current = offset > 0 ? { bookId: entry.id, index: target, offset } : null;
      show(entry, target);
      if (restore && !hasSeenFirstTimeHint()) offerHint();
    },
    [openings, cancelHintOffer, offerHint, entryOf, storeEntry, show, pendingPlaceRef],
  );
}
