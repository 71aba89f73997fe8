// The library's state: the list of books with the page's own percentages, the import-busy
// flag, the import through the file dialog, and the reloads (with their notices) on the
// core's import events, subscribed for the life of the frame.
import { useCallback, useEffect, useMemo, useState } from "react";
import { useTranslation } from "react-i18next";
import { listen } from "../core/api";
import type { CoreEvents, EventName } from "../core/commands";
import type { LibraryBook } from "../core/types";
import { useLatestLoad } from "../core/useLatestLoad";
import { showError, showSuccess } from "../components/useToast";
import { uploadEpubFile } from "./api";
import { fetchLibraryBooks, keepUnchanged } from "./libraryBooks";

const NO_BOOKS: LibraryBook[] = [];

export interface Library {
  books: LibraryBook[];
  /** False until the first load has answered: until then an empty list means "not known yet". */
  loaded: boolean;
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
  const list = useLatestLoad<LibraryBook[]>(NO_BOOKS);
  const { load, update, current } = list;
  const [loaded, setLoaded] = useState(false);
  const [importBusy, setImportBusy] = useState(false);

  const loadBooks = useCallback(async () => {
    const outcome = await load(async () => keepUnchanged(current(), await fetchLibraryBooks()));
    if (outcome.kind === "failed") console.error("Failed to load books:", outcome.error);
    // A failed first load leaves the list empty, and the empty-library text says so.
    setLoaded(true);
  }, [load, current]);

  const uploadBook = useCallback(async () => {
    setImportBusy(true);
    try {
      await uploadEpubFile();
      showSuccess(i18n.t("nav.processing"));
    } catch (error) {
      console.error("Upload Failed:", error);
      showError(`${i18n.t("errors.uploadFailed")}: ${String(error)}`);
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
      void loadBooks();
      showSuccess(`${i18n.t("nav.processing")} ${i18n.t("common.success")}`);
    });
    subscribe("import-error", (payload) => {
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

  const books = list.value;
  return useMemo(
    () => ({ books, loaded, importBusy, loadBooks, uploadBook, entryOf, storeEntry }),
    [books, loaded, importBusy, loadBooks, uploadBook, entryOf, storeEntry],
  );
}
