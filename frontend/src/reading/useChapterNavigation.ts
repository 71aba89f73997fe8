// Moving through the open book: another chapter from the table of contents, the note panel or
// the next-chapter button. The chapter being left is saved first (the change waits for its
// answer; the new chapter is asked for beside it); a chapter not yet loaded is
// loaded and kept on the open book and its library entry; a Markdown book is loaded once and
// navigated by scrolling to the chapter's heading.
import { useCallback, type RefObject } from "react";
import type { ChapterContentResponse, LibraryBook, ReaderChapter } from "../core/types";
import { hasOwnText, headingId, mayBeEmptyParent, nextChapterIndex } from "./logic/chapterLevels";
import { loadChapterContent, saveReadingPosition } from "./chapters";
import type { PlaceToRestore, ReaderHandle } from "./useReader";

const HEADING_SCROLL_MS = 100;
const HEADING_SCROLL_AFTER_LOAD_MS = 200;

export interface ChapterNavigationInput {
  /** The open book and the current index as they are now (read when a call runs). */
  openBook: RefObject<LibraryBook | null>;
  chapterIndex: RefObject<number>;
  reader: RefObject<ReaderHandle | null>;
  /** A saved place still to be shown; a chapter chosen now replaces it. */
  pendingPlaceRef: RefObject<PlaceToRestore | null>;
  setChapterIndex: (index: number) => void;
  /** Replaces the open book (and its library entry). */
  storeBook: (book: LibraryBook) => void;
  /** The library entry of a book, and its replacement, for a book no longer open. */
  entryOf: (bookId: number) => LibraryBook | undefined;
  storeEntry: (entry: LibraryBook) => void;
}

/** Saves the position of the chapter on display of the open book. */
export function saveOpenPosition(
  input: Pick<ChapterNavigationInput, "openBook" | "chapterIndex" | "reader">,
) {
  const book = input.openBook.current;
  if (!book) return Promise.resolve();
  const offset = input.reader.current?.getScrollPosition() ?? 0;
  return saveReadingPosition(book.id, input.chapterIndex.current, offset);
}

function withContent(
  chapters: ReaderChapter[],
  pick: (chapter: ReaderChapter, index: number) => boolean,
  loaded: ChapterContentResponse,
): ReaderChapter[] {
  return chapters.map((chapter, index) =>
    pick(chapter, index)
      ? { ...chapter, content: loaded.content, renderMode: loaded.render_mode }
      : chapter,
  );
}

function scrollToHeading(title: string, delay: number) {
  setTimeout(() => {
    document
      .getElementById(headingId(title))
      ?.scrollIntoView({ behavior: "smooth", block: "start" });
  }, delay);
}

export function useChapterNavigation(input: ChapterNavigationInput) {
  const { openBook, chapterIndex, reader, pendingPlaceRef, setChapterIndex } = input;
  const { storeBook, entryOf, storeEntry } = input;

  /** Stores loaded content on the open book and on its library entry. */
  const store = useCallback(
    (
      bookId: number,
      pick: (chapter: ReaderChapter, index: number) => boolean,
      loaded: ChapterContentResponse,
    ) => {
      const update = (book: LibraryBook) => ({
        ...book,
        chapters: withContent(book.chapters, pick, loaded),
      });
      // Read at the answer, so two loads that answer in turn both stay.
      const open = openBook.current;
      if (open?.id === bookId) {
        storeBook(update(open));
        return;
      }
      const entry = entryOf(bookId);
      if (entry && entry.chapters.length > 0) storeEntry(update(entry));
    },
    [openBook, storeBook, entryOf, storeEntry],
  );

  const selectChapter = useCallback(
    async (chosen: number): Promise<void> => {
      let index = chosen;
      let book = openBook.current;
      if (!book) return;
      // A Markdown book holds the whole document in every chapter, so any chapter that has
      // been loaded tells the book's kind and gives the document.
      const markdown = book.chapters.find((chapter) => chapter.renderMode === "markdown");
      // A part that may hold nothing but its title is looked into before it is shown: without
      // text of its own, its first child is shown instead.
      while (
        !markdown &&
        index + 1 < book.chapters.length &&
        mayBeEmptyParent(book.chapters, index)
      ) {
        const part = book.chapters[index];
        let content = part.content;
        if (!content) {
          const loaded = await loadChapterContent(book.id, part.id);
          const at = index;
          store(book.id, (chapter, i) => i === at && chapter.id === part.id, loaded);
          content = loaded.content;
          book = openBook.current ?? book;
        }
        if (hasOwnText(content, part.title)) break;
        index++;
      }
      pendingPlaceRef.current = null;
      const next = book.chapters[index];
      let loading: Promise<ChapterContentResponse> | null = null;
      if (index !== chapterIndex.current) {
        const saved = saveOpenPosition({ openBook, chapterIndex, reader });
        // Asked for at once: the core runs its commands in the order they come, so the place
        // is stored before the chapter is read, and the chapter's answer does not wait for the
        // save's to come back first.
        if (!markdown && next && !next.content) loading = loadChapterContent(book.id, next.id);
        await saved;
      } else if (!markdown) {
        // The chapter on display chosen again: it opens at its top too.
        reader.current?.setScrollPosition(0);
      }
      setChapterIndex(index);

      const chapters = (openBook.current ?? book).chapters;
      const target = chapters[index];
      if (markdown) {
        const source = chapters.find((c) => c.renderMode === "markdown" && c.content) ?? null;
        if (source) {
          if (chapters.some((chapter) => !chapter.content)) {
            store(book.id, (chapter) => !chapter.content, {
              content: source.content,
              render_mode: source.renderMode,
            });
          }
          if (target) scrollToHeading(target.title, HEADING_SCROLL_MS);
          return;
        }
        const loaded = await loadChapterContent(book.id, chapters[0].id);
        store(book.id, () => true, loaded);
        if (target) scrollToHeading(target.title, HEADING_SCROLL_AFTER_LOAD_MS);
        return;
      }

      if (!target || target.content) return;
      const loaded = await (loading && next.id === target.id
        ? loading
        : loadChapterContent(book.id, target.id));
      // Kept on the chapter it was asked for, whatever is on display by now.
      store(book.id, (chapter, at) => at === index && chapter.id === target.id, loaded);
    },
    [openBook, chapterIndex, reader, pendingPlaceRef, setChapterIndex, store],
  );

  const goToNextChapter = useCallback(() => {
    const book = openBook.current;
    if (!book) return;
    const next = nextChapterIndex(book.chapters, chapterIndex.current);
    if (next !== null) void selectChapter(next);
  }, [openBook, chapterIndex, selectChapter]);

  return { selectChapter, goToNextChapter };
}
