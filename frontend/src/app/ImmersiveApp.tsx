// The application frame: holds the current view, the library list, the open book and the
// note selection; listens to the core's import events; shows the notices and owns the side
// panels and top-level dialogs of the views.
import { useCallback, useEffect, useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import { invoke, listen } from "../core/api";
import { hasSeenFirstTimeHint, markFirstTimeHintSeen } from "../core/storage";
import type {
  Category,
  ImportError,
  ImportProgress,
  LibraryBook,
  ReadingProgress,
  Tag,
  View,
} from "../core/types";
import { useLatestGate } from "../core/useLatestGate";
import { useToast } from "../components/useToast";
import { fetchLibraryBooks } from "../library/libraryBooks";
import { loadChapterContent, loadChapterList } from "../reading/chapters";
import type { ReaderHandle } from "../reading/ReaderContent";
import { saveOpenPosition, useChapterNavigation } from "../reading/useChapterNavigation";
import { useReadingNotes } from "../reading/useReadingNotes";
import type { Theme } from "../theme/palette";
import AnalyticsView from "../analytics/AnalyticsView";
import FallbackScreen from "./FallbackScreen";
import LibraryView from "../library/LibraryView";
import ReadingView from "../reading/ReadingView";
import SettingsDialog from "../settings/SettingsDialog";
import ToastContainer from "../components/ToastContainer";

interface ImmersiveAppProps {
  theme?: Theme;
}

export default function ImmersiveApp({ theme }: ImmersiveAppProps) {
  const { i18n } = useTranslation();
  const { toasts, removeToast, showSuccess, showError } = useToast();

  const [view, setView] = useState<View>("library");
  const [books, setBooks] = useState<LibraryBook[]>([]);
  const [openBookState, setOpenBookState] = useState<LibraryBook | null>(null);
  const [chapterIndex, setChapterIndexState] = useState(0);
  const [importBusy, setImportBusy] = useState(false);
  const [settingsOpen, setSettingsOpen] = useState(false);
  const [readingMode, setReadingMode] = useState(false);
  const [hintOpen, setHintOpen] = useState(false);
  const [tocOpen, setTocOpen] = useState(true);
  // Loaded once for the reading view's note panels.
  const [categories, setCategories] = useState<Category[]>([]);
  const [tags, setTags] = useState<Tag[]>([]);
  const readerRef = useRef<ReaderHandle | null>(null);
  // The open book and the index as the latest change left them, for calls that await.
  const openBookRef = useRef<LibraryBook | null>(openBookState);
  const chapterIndexRef = useRef(chapterIndex);
  const setChapterIndex = useCallback((index: number) => {
    chapterIndexRef.current = index;
    setChapterIndexState(index);
  }, []);
  const setOpenBook = useCallback((book: LibraryBook | null) => {
    openBookRef.current = book;
    setOpenBookState(book);
  }, []);
  const booksRef = useRef<LibraryBook[]>(books);
  booksRef.current = books;
  const readingModeRef = useRef(readingMode);
  readingModeRef.current = readingMode;

  const bookLoads = useLatestGate();
  const openings = useLatestGate();

  const loadBooks = useCallback(async () => {
    const isCurrent = bookLoads.begin();
    try {
      const entries = await fetchLibraryBooks();
      // A reload that started before a newer one must not put its older list back.
      if (isCurrent()) setBooks(entries);
    } catch (error) {
      console.error("Failed to load books:", error);
    }
  }, [bookLoads]);

  // Import events and the category and tag lists, once for the life of the frame.
  useEffect(() => {
    let active = true;
    const unlisteners: Array<() => void> = [];
    const subscribe = <T,>(event: string, handler: (payload: T) => void) => {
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
    Promise.all([invoke<Category[]>("get_categories"), invoke<Tag[]>("get_tags")])
      .then(([categoryList, tagList]) => {
        if (!active) return;
        setCategories(categoryList);
        setTags(tagList);
      })
      .catch((error) => console.error(i18n.t("errors.loadFailed"), error));

    return () => {
      active = false;
      for (const unlisten of unlisteners) unlisten();
    };
  }, [loadBooks, showSuccess, showError, i18n]);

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
  }, [showSuccess, showError, i18n]);

  const storeOnLibraryEntry = useCallback((bookId: number, entry: LibraryBook) => {
    setBooks((list) => list.map((book) => (book.id === bookId ? entry : book)));
  }, []);

  const openBook = useCallback(
    async (book: LibraryBook) => {
      // Two quick clicks open the book clicked last, not the one whose answers came last.
      const isCurrent = openings.begin();
      let saved: ReadingProgress | null = null;
      try {
        saved = await invoke<ReadingProgress | null>("get_reading_progress", { bookId: book.id });
      } catch (error) {
        console.error("获取阅读进度失败:", error);
      }
      console.debug("saved position", saved);

      let entry = booksRef.current.find((candidate) => candidate.id === book.id) ?? book;
      if (entry.chapters.length === 0) {
        const chapters = await loadChapterList(book.id);
        entry = { ...entry, chapters };
        if (chapters.length > 0) storeOnLibraryEntry(book.id, entry);
      }
      if (!isCurrent()) return;

      const chapters = entry.chapters;
      if (chapters.length === 0) {
        setOpenBook(entry);
        setChapterIndex(0);
        setView("reading");
        return;
      }
      let target = saved?.chapter_index ?? 0;
      const restore = target >= 0 && target < chapters.length;
      if (!restore) target = 0;
      console.debug("opening chapter", target);

      if (!chapters[target].content) {
        const loaded = await loadChapterContent(book.id, chapters[target].id);
        entry = {
          ...entry,
          chapters: chapters.map((chapter, index) =>
            index === target
              ? { ...chapter, content: loaded.content, renderMode: loaded.render_mode }
              : chapter,
          ),
        };
        storeOnLibraryEntry(book.id, entry);
        if (!isCurrent()) return;
      }

      setOpenBook(entry);
      setChapterIndex(target);
      setView("reading");
      if (!restore) return;
      if (!hasSeenFirstTimeHint()) setTimeout(() => setHintOpen(true), 1000);
      const offset = saved?.scroll_offset ?? 0;
      if (offset > 0) {
        console.debug("restoring scroll offset", offset);
        setTimeout(() => readerRef.current?.setScrollPosition(offset), 300);
      }
    },
    [openings, storeOnLibraryEntry, setOpenBook, setChapterIndex],
  );

  const backToLibrary = useCallback(async () => {
    await saveOpenPosition({
      openBook: openBookRef,
      chapterIndex: chapterIndexRef,
      reader: readerRef,
    });
    setView("library");
    setOpenBook(null);
    setChapterIndex(0);
    void loadBooks();
  }, [loadBooks, setOpenBook, setChapterIndex]);

  const { selectChapter, goToNextChapter } = useChapterNavigation({
    openBook: openBookRef,
    chapterIndex: chapterIndexRef,
    reader: readerRef,
    setOpenBook: setOpenBookState,
    setChapterIndex,
    setBooks,
  });
  const onSelectChapter = useCallback(
    (index: number) => void selectChapter(index),
    [selectChapter],
  );
  const readingNotes = useReadingNotes({
    openBook: openBookState,
    chapterIndex,
    selectChapter: onSelectChapter,
    showSuccess,
  });

  // In the reading view F11 also toggles the reading mode (App toggles full screen).
  useEffect(() => {
    if (view !== "reading") return;
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key !== "F11") return;
      event.preventDefault();
      const entering = !readingModeRef.current;
      readingModeRef.current = entering;
      setReadingMode(entering);
      showSuccess(
        entering
          ? `${i18n.t("reader.readingMode")} - F11 ${i18n.t("reader.exitReadingMode")}`
          : i18n.t("reader.exitReadingMode"),
      );
    };
    window.addEventListener("keydown", onKeyDown);
    return () => window.removeEventListener("keydown", onKeyDown);
  }, [view, showSuccess, i18n]);

  const closeHint = useCallback(() => {
    setHintOpen(false);
    markFirstTimeHintSeen();
  }, []);

  const openSettings = useCallback(() => setSettingsOpen(true), []);
  const closeSettings = useCallback(() => setSettingsOpen(false), []);
  const onOpenBook = useCallback((book: LibraryBook) => void openBook(book), [openBook]);
  const openToc = useCallback(() => setTocOpen(true), []);
  const closeToc = useCallback(() => setTocOpen(false), []);

  if (view === "reading") {
    if (!openBookState) {
      return <FallbackScreen toasts={toasts} onRemoveToast={removeToast} theme={theme} />;
    }
    return (
      <ReadingView
        book={openBookState}
        chapterIndex={chapterIndex}
        readingMode={readingMode}
        onBack={() => void backToLibrary()}
        settingsOpen={settingsOpen}
        onOpenSettings={openSettings}
        onCloseSettings={closeSettings}
        hintOpen={hintOpen}
        onCloseHint={closeHint}
        toasts={toasts}
        onRemoveToast={removeToast}
        theme={theme}
        readerRef={readerRef}
        onSelectChapter={onSelectChapter}
        onNextChapter={goToNextChapter}
        tocOpen={tocOpen}
        onTocOpen={openToc}
        onTocClose={closeToc}
        notes={readingNotes}
        categories={categories}
        tags={tags}
      />
    );
  }

  // The library and analytics views share one settings dialog at the same place in the tree,
  // so its selected tab survives a change between the two.
  return (
    <>
      {view === "analytics" ? (
        <AnalyticsView onNavigate={setView} onOpenSettings={openSettings} theme={theme} />
      ) : (
        <LibraryView
          books={books}
          importBusy={importBusy}
          onImport={() => void uploadBook()}
          onOpenBook={onOpenBook}
          onNavigate={setView}
          onOpenSettings={openSettings}
          theme={theme}
        />
      )}
      <ToastContainer toasts={toasts} onRemove={removeToast} />
      <SettingsDialog isOpen={settingsOpen} onClose={closeSettings} theme={theme} />
    </>
  );
}
