// The library's state: the list of books with the page's own percentages, the import-busy
// flag, the import through the file dialog, and the reloads (with their notices) on the
// core's import events, subscribed for the life of the frame.
import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import { listen } from "../core/api";
import type { CoreEvents, EventName } from "../core/commands";
import type { LibraryBook } from "../core/types";
import { useLatestLoad } from "../core/useLatestLoad";
import { showToast, updateToast } from "../components/useToast";
import { uploadEpubFile } from "./api";
import { fetchLibraryBooks, keepUnchanged } from "./libraryBooks";
import { answeredFirstList, takeFirstList } from "./firstList";

const NO_BOOKS: LibraryBook[] = [];
const SUCCESS_MS = 3000;
const ERROR_MS = 5000;
// Long enough for the warning's list of what is missing to be read.
const WARNING_MS = 10_000;
// Until the import's outcome replaces it, or for a long import at most this long.
const PROCESSING_MS = 30_000;

export interface Library {
  books: LibraryBook[];
  /** False until the first load has answered: until then an empty list means "not known yet". */
  loaded: boolean;
  /** The core's text when no list could ever be loaded: the library cannot be used. */
  failure: string | null;
  importBusy: boolean;
  /** Rebuilds the list; the newest reload wins when several overlap. */
  loadBooks: () => Promise<void>;
  /** The import button's action. */
  uploadBook: () => Promise<void>;
  /** A book's entry in the latest list, also while async work runs. */
  entryOf: (bookId: number) => LibraryBook | undefined;
  /** Replaces a book's entry, e.g. with the chapters the reader loaded into it. */
  storeEntry: (entry: LibraryBook) => void;
}

export function useLibrary(): Library {
  const { i18n } = useTranslation();
  // A reload that started before a newer one never puts its older list back.
  const list = useLatestLoad<LibraryBook[]>(answeredFirstList() ?? NO_BOOKS);
  const { load, update, current } = list;
  const [loaded, setLoaded] = useState(false);
  const [failure, setFailure] = useState<string | null>(null);
  const everListed = useRef(false);
  const [importBusy, setImportBusy] = useState(false);

  const loadBooks = useCallback(async () => {
    const first = takeFirstList();
    const outcome = await load(
      async () => keepUnchanged(current(), await (first ?? fetchLibraryBooks())),
      // The start's list comes just before the page's first paint: its cards are in it.
      { drawAtOnce: first !== null },
    );
    if (outcome.kind === "applied") everListed.current = true;
    if (outcome.kind === "failed") console.error("Failed to load books:", outcome.error);
    // Until a list has come, a failure means the library cannot be read at all: an empty
    // list would read as an empty library. A later failure keeps the list shown.
    if (outcome.kind === "failed" && outcome.current && !everListed.current)
      setFailure(String(outcome.error));
    else if (outcome.kind === "applied") setFailure(null);
    setLoaded(true);
  }, [load, current]);

  // The import's one notice: "Processing..." once the book is queued, changed where it stands
  // into the outcome when the import ends (a new notice if it has gone meanwhile).
  const processingNotice = useRef<string | null>(null);
  const showOutcome = useCallback((message: string, type: "success" | "error") => {
    const duration = type === "error" ? ERROR_MS : SUCCESS_MS;
    const shown = processingNotice.current;
    processingNotice.current = null;
    if (shown === null || !updateToast(shown, message, type, duration))
      showToast(message, type, duration);
  }, []);
  // The books whose import completed: an import-error for one of them is a warning about what
  // the stored book lacks (missing chapters), sent after "completed", not a failure.
  const completed = useRef(new Set<number>());

  const uploadBook = useCallback(async () => {
    setImportBusy(true);
    try {
      await uploadEpubFile();
      processingNotice.current = showToast(i18n.t("nav.processing"), "success", PROCESSING_MS);
    } catch (error) {
      console.error("Upload Failed:", error);
      showToast(`${i18n.t("errors.uploadFailed")}: ${String(error)}`, "error", ERROR_MS);
    } finally {
      setImportBusy(false);
    }
  }, [i18n]);

  // Read from the list as last set, also while async work runs.
  const entryOf = useCallback(
    (bookId: number) => current().find((book) => book.id === bookId),
    [current],
  );

  const storeEntry = useCallback(
    (entry: LibraryBook) =>
      update((books) => books.map((book) => (book.id === entry.id ? entry : book))),
    [update],
  );

  // The first list and the import events, once for the life of the frame.
  useEffect(() => {
    let active = true;
    const unlisteners: Array<() => void> = [];
    const subscribe = <E extends EventName>(
      event: E,
      handler: (payload: CoreEvents[E]) => void,
    ) => {
      listen(event, (e) => handler(e.payload))
        .then((unlisten) => (active ? unlisteners.push(unlisten) : unlisten()))
        .catch((error) => console.error(`Failed to listen to ${event}:`, error));
    };
    subscribe("book-added", () => void loadBooks());
    subscribe("import-progress", (payload) => {
      if (payload.status !== "completed") return;
      completed.current.add(payload.book_id);
      void loadBooks();
      showOutcome(`${i18n.t("nav.processing")} ${i18n.t("common.success")}`, "success");
    });
    subscribe("import-error", (payload) => {
      if (completed.current.has(payload.book_id)) {
        console.warn(i18n.t("library.importWarning"), payload);
        showToast(`${i18n.t("library.importWarning")}: ${payload.error}`, "warning", WARNING_MS);
        return;
      }
      console.error(i18n.t("errors.importError"), payload);
      showOutcome(`${i18n.t("errors.uploadFailed")}: ${payload.error}`, "error");
      void loadBooks();
    });
    void loadBooks();
    return () => {
      active = false;
      for (const unlisten of unlisteners) unlisten();
    };
  }, [loadBooks, showOutcome, i18n]);

  const books = list.value;
  return useMemo(
    () => ({ books, loaded, failure, importBusy, loadBooks, uploadBook, entryOf, storeEntry }),
    [books, loaded, failure, importBusy, loadBooks, uploadBook, entryOf, storeEntry],
  );
}
