// The library's state: the list of books with the page's own percentages, the import-busy
// flag, the import through the file dialog, and the reloads (with their notices) on the
// core's import events, subscribed for the life of the frame.
import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import { invoke, listen } from "../core/api";
import type { ImportError, ImportProgress, LibraryBook } from "../core/types";
import { useLatestGate } from "../core/useLatestGate";
import { showError, showSuccess } from "../components/useToast";
import { fetchLibraryBooks, keepUnchanged } from "./libraryBooks";

export interface Library {
  books: LibraryBook[];
  /** False until the first load has answered: until then an empty list means "not known yet". */
  loaded: boolean;
  importBusy: boolean;
  /** Rebuilds the list; the newest reload wins when several overlap. */
  loadBooks(): Promise<void>;
  /** The import button's action. */
  uploadBook(): Promise<void>;
  /** A book's entry in the latest list, also while async work runs. */
  entryOf(bookId: number): LibraryBook | undefined;
  /** Replaces a book's entry, e.g. with the chapters the reader loaded into it. */
  storeEntry(entry: LibraryBook): void;
}

export function useLibrary(): Library {
  const { i18n } = useTranslation();
  const [books, setBooks] = useState<LibraryBook[]>([]);
  const [loaded, setLoaded] = useState(false);
  const [importBusy, setImportBusy] = useState(false);
  // The list as last set, for readers that run between a change and the next render.
  const latest = useRef<LibraryBook[]>(books);
  const bookLoads = useLatestGate();

  const replaceBooks = useCallback((next: LibraryBook[]) => {
    latest.current = next;
    setBooks(next);
  }, []);

  const loadBooks = useCallback(async () => {
    const isCurrent = bookLoads.begin();
    try {
      const entries = await fetchLibraryBooks();
      // A reload that started before a newer one must not put its older list back.
      if (isCurrent()) replaceBooks(keepUnchanged(latest.current, entries));
    } catch (error) {
      console.error("Failed to load books:", error);
    }
    // A failed first load leaves the list empty, and the empty-library text says so.
    setLoaded(true);
  }, [bookLoads, replaceBooks]);

  const uploadBook = useCallback(async () => {
    setImportBusy(true);
    try {
      await invoke<string>("upload_epub_file");
      showSuccess(i18n.t("nav.processing"));
    } catch (error) {
      console.error("Upload Failed:", error);
      showError(`${i18n.t("errors.uploadFailed")}: ${String(error)}`);
    } finally {
      setImportBusy(false);
    }
  }, [i18n]);

  const entryOf = useCallback(
    (bookId: number) => latest.current.find((book) => book.id === bookId),
    [],
  );

  const storeEntry = useCallback(
    (entry: LibraryBook) =>
      replaceBooks(latest.current.map((book) => (book.id === entry.id ? entry : book))),
    [replaceBooks],
  );

  // The first list and the import events, once for the life of the frame.
  useEffect(() => {
    let active = true;
    const unlisteners: Array<() => void> = [];
    const subscribe = <T>(event: string, handler: (payload: T) => void) => {
      listen<T>(event, (e) => handler(e.payload))
        .then((unlisten) => (active ? unlisteners.push(unlisten) : unlisten()))
        .catch((error) => console.error(`Failed to listen to ${event}:`, error));
    };
    subscribe<number>("book-added", () => void loadBooks());
    subscribe<ImportProgress>("import-progress", (payload) => {
      if (payload.status !== "completed") return;
      void loadBooks();
      showSuccess(`${i18n.t("nav.processing")} ${i18n.t("common.success")}`);
    });
    subscribe<ImportError>("import-error", (payload) => {
      console.error(i18n.t("errors.importError"), payload);
      showError(`${i18n.t("errors.uploadFailed")}: ${payload.error}`);
      void loadBooks();
    });
    void loadBooks();
    return () => {
      active = false;
      for (const unlisten of unlisteners) unlisten();
    };
  }, [loadBooks, i18n]);

  return useMemo(
    () => ({ books, loaded, importBusy, loadBooks, uploadBook, entryOf, storeEntry }),
    [books, loaded, importBusy, loadBooks, uploadBook, entryOf, storeEntry],
  );
}
