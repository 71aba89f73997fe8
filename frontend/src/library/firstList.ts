// The library list of the page's start, asked for as the entry script begins: the core reads
// it (and opens the library) while the page's libraries load and React draws the frame, so
// the first cards are drawn in the frame after the first render instead of a round trip
// later. The first list load takes it; every later one asks again.
import type { LibraryBook } from "../core/types";
import { markFirstListAnswered } from "../app/startMarks";
import { fetchLibraryBooks } from "./libraryBooks";

let pending: Promise<LibraryBook[]> | null = null;
// The list once it has come, until the first load takes it.
let answered: LibraryBook[] | null = null;

/** Sends the first list's commands now. */
export function startFirstList(): void {
  answered = null;
  const started = fetchLibraryBooks();
  pending = started;
  // Marked for the start-up benchmark. Its failure belongs to the load that takes it, not to
  // the page's unhandled rejections.
  started.then((books) => {
    if (pending === started) answered = books;
    markFirstListAnswered();
  }, markFirstListAnswered);
}

/** The first list if it has come and not been taken yet: what the frame starts with. */
export function answeredFirstList(): LibraryBook[] | null {
  return answered;
}

/** The list started by startFirstList, once; null when none was started or it was taken. */
export function takeFirstList(): Promise<LibraryBook[]> | null {
  const started = pending;
  pending = null;
  answered = null;
  return started;
}
