// The reading view's calls to the core: a book's chapter list, one chapter's content, and the
// saved reading position.
import { invoke } from "../core/api";
import type { ChapterContentResponse, ChapterInfo, ReadingProgress } from "../core/types";

/** The chapter list; empty until the book's import has completed. */
export function getBookDetails(bookId: number): Promise<ChapterInfo[]> {
  return invoke("get_book_details", { id: bookId });
}

export function getChapterContent(
  bookId: number,
  chapterId: number,
): Promise<ChapterContentResponse> {
  return invoke("get_chapter_content", { bookId, chapterId });
}

/** The saved position, or null when the book has none. */
export function getReadingProgress(bookId: number): Promise<ReadingProgress | null> {
  return invoke("get_reading_progress", { bookId });
}

export function saveReadingProgress(position: {
  bookId: number;
  chapterIndex: number;
  scrollOffset: number;
}): Promise<null> {
  return invoke("save_reading_progress", position);
}
