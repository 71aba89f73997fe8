// The library's calls to the core: the book list, every book's reading state, and the import
// of a book chosen in the file dialog.
import { invoke } from "../core/api";
import type { Book, BookReadingState } from "../core/types";

/** Every book of the library, newest first. */
export function getBooks(): Promise<Book[]> {
  return invoke("get_books");
}

/** Every book's listed chapter count and saved chapter, in the order of getBooks. */
export function getLibraryProgress(): Promise<BookReadingState[]> {
  return invoke("get_library_progress");
}

/** Shows the file dialog and queues the chosen book; rejects when the dialog is cancelled. */
export function uploadEpubFile(): Promise<string> {
  return invoke("upload_epub_file");
}
