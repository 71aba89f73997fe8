// Builds the library list from the core's books: the cover gradient by id and the page's own
// reading percentage from each book's chapter count and saved chapter.
import type { Book, BookReadingState, LibraryBook } from "../core/types";
import { getBooks, getLibraryProgress } from "./api";

/** Cover gradients, top-left to bottom-right, chosen by book id modulo 6. */
export const COVER_GRADIENTS: readonly string[] = [
  "linear-gradient(to bottom right, #334155, #0F172A)",
  "linear-gradient(to bottom right, #1D4ED8, #1E3A8A)",
  "linear-gradient(to bottom right, #7E22CE, #581C87)",
  "linear-gradient(to bottom right, #15803D, #14532D)",
  "linear-gradient(to bottom right, #B45309, #78350F)",
  "linear-gradient(to bottom right, #BE185D, #831843)",
];

export function coverGradient(bookId: number): string {
  const n = COVER_GRADIENTS.length;
  return COVER_GRADIENTS[((bookId % n) + n) % n];
}

/**
 * (chapterIndex + 1) / chapterCount as a whole percentage, halves rounded up, limited to
 * 0..100; 0 without chapters. Integer arithmetic, so 14.5 % really rounds to 15.
 */
export function readPercentage(chapterIndex: number, chapterCount: number): number {
  if (chapterCount <= 0) return 0;
  const read = Math.max(0, chapterIndex + 1);
  const percentage = Math.floor((read * 200 + chapterCount) / (2 * chapterCount));
  return Math.min(100, Math.max(0, percentage));
}

export function toLibraryBook(book: Book): LibraryBook {
  return {
    id: book.id,
    title: book.title,
    author: book.author,
    coverColor: coverGradient(book.id),
    coverImage: book.cover_image ?? null,
    progress: 0,
    chapters: [],
  };
}

/**
 * The new list with every entry that shows exactly as before replaced by its old object, so
 * that a reload redraws only the cards that changed (cards are redrawn when their book object
 * changes), and the previous list itself when nothing changed. An old entry holding the
 * reader's chapters is never kept: a reload drops them.
 */
export function keepUnchanged(previous: LibraryBook[], next: LibraryBook[]): LibraryBook[] {
  const before = new Map(previous.map((entry) => [entry.id, entry]));
  const kept = next.map((entry) => {
    const old = before.get(entry.id);
    const same =
      old !== undefined &&
      old.chapters.length === 0 &&
      entry.chapters.length === 0 &&
      (Object.keys(entry) as Array<keyof LibraryBook>).every(
        (key) => key === "chapters" || old[key] === entry[key],
      );
    return same ? old : entry;
  });
  // A list that shows exactly as before is the list before: nothing is drawn again.
  const unchanged =
    kept.length === previous.length && kept.every((entry, n) => entry === previous[n]);
  return unchanged ? previous : kept;
}

function withProgress(entry: LibraryBook, state: BookReadingState | undefined): LibraryBook {
  const chapterCount = state?.chapter_count ?? 0;
  const savedIndex = state?.chapter_index ?? null;
  const progress =
    savedIndex !== null && chapterCount > 0 ? readPercentage(savedIndex, chapterCount) : 0;
  console.debug(
    `book ${entry.id}: ${chapterCount} chapters, saved chapter`,
    savedIndex,
    `, ${progress}%`,
  );
  return { ...entry, progress };
}

/**
 * Every book with its percentage, from two commands whatever the library's size: the list and
 * every book's chapter count and saved chapter. Rejects when get_books does; when only the
 * second fails, every card keeps 0 % and the console names each book.
 */
export async function fetchLibraryBooks(): Promise<LibraryBook[]> {
  // Both are sent at once; the core answers them in the order sent.
  const [listed, read] = await Promise.allSettled([getBooks(), getLibraryProgress()]);
  if (listed.status === "rejected") throw listed.reason;
  const books = listed.value;
  console.debug(`library: ${books.length} books`);
  let entries: LibraryBook[];
  if (read.status === "fulfilled") {
    const states = new Map(read.value.map((state) => [state.book_id, state]));
    entries = books.map((book) => withProgress(toLibraryBook(book), states.get(book.id)));
  } else {
    entries = books.map(toLibraryBook);
    for (const entry of entries)
      console.error(`❌ 加载书籍 "${entry.title}" 进度失败:`, read.reason);
  }
  console.debug("library loaded:", entries);
  return entries;
}
