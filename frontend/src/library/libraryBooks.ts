// Builds the library list from the core's books: the cover gradient by id and the page's own
// reading percentage from each book's chapter count and saved chapter.
import { invoke } from "../core/api";
import type { Book, ChapterInfo, LibraryBook, ReadingProgress } from "../core/types";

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

async function withProgress(entry: LibraryBook): Promise<LibraryBook> {
  try {
    const chapters = await invoke<ChapterInfo[]>("get_book_details", { id: entry.id });
    const saved = await invoke<ReadingProgress | null>("get_reading_progress", {
      bookId: entry.id,
    });
    const progress =
      saved && chapters.length > 0 ? readPercentage(saved.chapter_index, chapters.length) : 0;
    console.debug(
      `book ${entry.id}: ${chapters.length} chapters, saved position`,
      saved,
      `, ${progress}%`,
    );
    return { ...entry, progress };
  } catch (error) {
    console.error(`❌ 加载书籍 "${entry.title}" 进度失败:`, error);
    return entry;
  }
}

/** Every book with its percentage; the per-book requests run at once. Rejects when get_books does. */
export async function fetchLibraryBooks(): Promise<LibraryBook[]> {
  const books = await invoke<Book[]>("get_books");
  console.debug(`library: ${books.length} books`);
  const entries = await Promise.all(books.map((book) => withProgress(toLibraryBook(book))));
  console.debug("library loaded:", entries);
  return entries;
}
