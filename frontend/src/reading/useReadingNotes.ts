// The reading view's notes: the notes of the chapter on display (reloaded when the book, the
// chapter or `noteRevision` changes, and when notes come back from the trash), the selected
// note, annotations from the selection toolbar, the create-note dialog's state and the jumps to
// a note's chapter and mark. Every change of notes raises `noteRevision`.
import { useCallback, useEffect, useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import type { LibraryBook, Note } from "../core/types";
import { createNote } from "../notes/api";
import { cutWithEllipsis } from "../notes/textCut";
import type { AnnotationType } from "./ReaderContent";
import { useChapterNotes } from "./useChapterNotes";
import { useNoteCreation } from "./useNoteCreation";
import { useSelectedNote } from "./useSelectedNote";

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
  annotate: (text: string, type: AnnotationType) => Promise<void>;
  openCreateNote: (text: string) => void;
  onCreateNote: () => void;
  onCreateSuccess: () => void;
  onCreateClose: () => void;
  onNoteClick: (noteId: number) => Promise<void>;
  onSelectNote: (note: Note) => void;
  onUpdate: () => Promise<void>;
  onDelete: (noteId: number) => void;
  onJumpToChapter: (chapterIndex: number) => void;
  onJumpToNote: (noteId: number) => void;
  /** Reloads the chapter's notes only; the sidebar keeps its state (its trash tab). */
  reloadChapterNotes: () => void;
}

/** A jump request to a note's mark, cleared after 500 ms so the same note can be asked again. */
function useJumpRequest() {
  const [jumpToNoteId, setJumpToNoteId] = useState<number | null>(null);
  const jumpReset = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  const onJumpToNote = useCallback((noteId: number) => {
    setJumpToNoteId(noteId);
    clearTimeout(jumpReset.current);
    jumpReset.current = setTimeout(() => setJumpToNoteId(null), JUMP_RESET_MS);
  }, []);
  useEffect(() => () => clearTimeout(jumpReset.current), []);
  return { jumpToNoteId, onJumpToNote };
}

export function useReadingNotes(input: ReadingNotesInput): ReadingNotes {
  const { openBook, chapterIndex, selectChapter, showSuccess } = input;
  const { i18n } = useTranslation();
  const [noteRevision, setNoteRevision] = useState(0);
  const raiseRevision = useCallback(() => setNoteRevision((revision) => revision + 1), []);
  const { chapterNotes, reloadChapterNotes, showCreatedNote } = useChapterNotes(
    openBook,
    chapterIndex,
    noteRevision,
  );
  const selected = useSelectedNote(raiseRevision);
  const creation = useNoteCreation(raiseRevision, showSuccess);
  const { jumpToNoteId, onJumpToNote } = useJumpRequest();
  const { selectedNote } = selected;

  const annotate = useCallback(
    async (text: string, type: AnnotationType) => {
      if (!openBook) return;
      let created: Note;
      try {
        created = await createNote({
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
      showCreatedNote(created);
      raiseRevision();
      showSuccess(
        i18n.t("reader.annotationAdded", {
          type: i18n.t(type === "highlight" ? "notes.highlight" : "reader.underline"),
          text: cutWithEllipsis(text, 30),
        }),
      );
    },
    [openBook, chapterIndex, showCreatedNote, raiseRevision, showSuccess, i18n],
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

  return {
    noteRevision,
    chapterNotes,
    jumpToNoteId,
    ...selected,
    ...creation,
    annotate,
    onJumpToChapter,
    onJumpToNote,
    reloadChapterNotes,
  };
}
