// The reading view's notes: the notes of the chapter on display (reloaded when the book, the
// chapter or `noteRevision` changes, and when notes come back from the trash), the selected note, annotations from the selection
// toolbar, the create-note dialog's state and the jumps to a note's chapter and mark.
import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import type { LibraryBook, Note } from "../core/types";
import { useLatestGate } from "../core/useLatestGate";
import { useLatestLoad } from "../core/useLatestLoad";
import { createNote, getNote, getNotes } from "../notes/api";
import { cutWithEllipsis } from "../notes/textCut";
import type { AnnotationType } from "./ReaderContent";

const JUMP_RESET_MS = 500;

interface ReadingNotesInput {
  openBook: LibraryBook | null;
  chapterIndex: number;
  selectChapter: (index: number) => void;
  showSuccess: (message: string) => void;
}

export interface ReadingNotes {
  noteRevision: number;
  chapterNotes: Note[];
  selectedNote: Note | null;
  jumpToNoteId: number | null;
  createDialogOpen: boolean;
  highlightedText: string;
  annotate(text: string, type: AnnotationType): Promise<void>;
  openCreateNote(text: string): void;
  onCreateNote(): void;
  onCreateSuccess(): void;
  onCreateClose(): void;
  onNoteClick(noteId: number): Promise<void>;
  onSelectNote(note: Note): void;
  onUpdate(): Promise<void>;
  onDelete(noteId: number): void;
  onJumpToChapter(chapterIndex: number): void;
  onJumpToNote(noteId: number): void;
  /** Reloads the chapter's notes only; the sidebar keeps its state (its trash tab). */
  reloadChapterNotes(): void;
}

const ALL_NOTES = { categoryId: null, tagId: null };
const NO_NOTES: Note[] = [];

/** The notes of one chapter, held with the chapter they belong to. */
interface ChapterNotes {
  bookId: number;
  index: number;
  notes: Note[];
}

const NOT_LOADED: ChapterNotes = { bookId: -1, index: -1, notes: NO_NOTES };

export function useReadingNotes(input: ReadingNotesInput): ReadingNotes {
  const { openBook, chapterIndex, selectChapter, showSuccess } = input;
  const { i18n } = useTranslation();
  const [noteRevision, setNoteRevision] = useState(0);
  // Held with the chapter they belong to, so another chapter never shows them before its own
  // list has arrived.
  const loaded = useLatestLoad<ChapterNotes>(NOT_LOADED);
  const { load } = loaded;
  const loadedNotes = loaded.value;
  const [selectedNote, setSelectedNote] = useState<Note | null>(null);
  const [jumpToNoteId, setJumpToNoteId] = useState<number | null>(null);
  const [createDialogOpen, setCreateDialogOpen] = useState(false);
  const [highlightedText, setHighlightedText] = useState("");
  const raiseRevision = useCallback(() => setNoteRevision((revision) => revision + 1), []);
  const [markReloads, setMarkReloads] = useState(0);
  const reloadChapterNotes = useCallback(() => setMarkReloads((count) => count + 1), []);

  useEffect(() => {
    if (!openBook) return;
    const bookId = openBook.id;
    void load(async () => ({
      bookId,
      index: chapterIndex,
      notes: (await getNotes(ALL_NOTES)).filter(
        (n) => n.book_id === bookId && n.chapter_index === chapterIndex,
      ),
    })).then((outcome) => {
      if (outcome.kind === "failed") console.error(i18n.t("errors.loadFailed"), outcome.error);
    });
  }, [openBook, chapterIndex, noteRevision, markReloads, load, i18n]);

  const chapterNotes = useMemo(
    () =>
      openBook && loadedNotes.bookId === openBook.id && loadedNotes.index === chapterIndex
        ? loadedNotes.notes
        : NO_NOTES,
    [openBook, chapterIndex, loadedNotes],
  );

  const annotate = useCallback(
    async (text: string, type: AnnotationType) => {
      if (!openBook) return;
      try {
        await createNote({
          title: cutWithEllipsis(text, 20),
          content: "",
          book_id: openBook.id,
          chapter_index: chapterIndex,
          highlighted_text: text,
          annotation_type: type,
        });
      } catch (error) {
        console.error(i18n.t("notes.saveFailed"), error);
        return;
      }
      raiseRevision();
      showSuccess(
        i18n.t("reader.annotationAdded", {
          type: i18n.t(type === "highlight" ? "notes.highlight" : "reader.underline"),
          text: cutWithEllipsis(text, 30),
        }),
      );
    },
    [openBook, chapterIndex, raiseRevision, showSuccess, i18n],
  );

  const openCreateNote = useCallback((text: string) => {
    setHighlightedText(text);
    setCreateDialogOpen(true);
  }, []);
  const onCreateNote = useCallback(() => setCreateDialogOpen(true), []);
  const onCreateSuccess = useCallback(() => {
    raiseRevision();
    setCreateDialogOpen(false);
    showSuccess(
      highlightedText
        ? i18n.t("reader.noteCreatedWithText", { text: cutWithEllipsis(highlightedText, 30) })
        : i18n.t("reader.noteCreatedSuccess"),
    );
    setHighlightedText("");
  }, [highlightedText, raiseRevision, showSuccess, i18n]);
  const onCreateClose = useCallback(() => {
    setCreateDialogOpen(false);
    setHighlightedText("");
  }, []);

  const onNoteClick = useCallback(
    async (noteId: number) => {
      try {
        setSelectedNote(await getNote(noteId));
      } catch (error) {
        console.error(i18n.t("errors.loadFailed"), error);
      }
    },
    [i18n],
  );

  const onSelectNote = useCallback((note: Note) => setSelectedNote(note), []);

  // The fresh copy replaces the selection only while that note is still the one selected and
  // no later save has asked for a newer copy: a note picked meanwhile stays.
  const refreshes = useLatestGate();
  const onUpdate = useCallback(async () => {
    raiseRevision();
    const selected = selectedNote;
    if (!selected) return;
    const isCurrent = refreshes.begin();
    try {
      const notes = await getNotes(ALL_NOTES);
      const fresh = notes.find((note) => note.id === selected.id);
      if (fresh && isCurrent()) {
        setSelectedNote((current) => (current?.id === fresh.id ? fresh : current));
      }
    } catch (error) {
      console.error(i18n.t("errors.loadFailed"), error);
    }
  }, [selectedNote, raiseRevision, refreshes, i18n]);

  const onDelete = useCallback(
    (noteId: number) => {
      setSelectedNote((selected) => (selected?.id === noteId ? null : selected));
      raiseRevision();
    },
    [raiseRevision],
  );

  // Only a note of the open book moves the view, and only to a chapter the book has.
  const onJumpToChapter = useCallback(
    (index: number) => {
      const note = selectedNote;
      if (!openBook || !note || note.book_id !== openBook.id) return;
      if (!Number.isInteger(index) || index < 0 || index >= openBook.chapters.length) return;
      selectChapter(index);
    },
    [openBook, selectedNote, selectChapter],
  );

  const jumpReset = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  const onJumpToNote = useCallback((noteId: number) => {
    setJumpToNoteId(noteId);
    clearTimeout(jumpReset.current);
    jumpReset.current = setTimeout(() => setJumpToNoteId(null), JUMP_RESET_MS);
  }, []);
  useEffect(() => () => clearTimeout(jumpReset.current), []);

  return {
    noteRevision,
    chapterNotes,
    selectedNote,
    jumpToNoteId,
    createDialogOpen,
    highlightedText,
    annotate,
    openCreateNote,
    onCreateNote,
    onCreateSuccess,
    onCreateClose,
    onNoteClick,
    onSelectNote,
    onUpdate,
    onDelete,
    onJumpToChapter,
    onJumpToNote,
    reloadChapterNotes,
  };
}
