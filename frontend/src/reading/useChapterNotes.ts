// The notes of the chapter on display, for its marks: the open book's notes are asked for when
// the book or the note revision changes, and on request (notes came back from the trash); a
// change of chapter only picks that chapter's from the list already held. They are held with
// the chapter they belong to, so another chapter never shows them before its own have come.
// A note just made in the chapter is shown from the core's answer at once, without waiting for
// the list; a list that brings the chapter the notes it already shows keeps the array shown, so
// the chapter is not marked again for nothing.
import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import type { LibraryBook, Note } from "../core/types";
import { useLatestLoad } from "../core/useLatestLoad";
import { getNotes } from "../notes/api";

/** The live notes of every category and tag. */
export const ALL_NOTES = { categoryId: null, tagId: null };
const NO_NOTES: Note[] = [];

interface ChapterNotes {
  bookId: number;
  index: number;
  notes: Note[];
}

const NOT_LOADED: ChapterNotes = { bookId: -1, index: -1, notes: NO_NOTES };

function sameNotes(a: Note[], b: Note[]): boolean {
  return a.length === b.length && JSON.stringify(a) === JSON.stringify(b);
}

export function useChapterNotes(
  openBook: LibraryBook | null,
  chapterIndex: number,
  noteRevision: number,
) {
  const { i18n } = useTranslation();
  const loaded = useLatestLoad<ChapterNotes>(NOT_LOADED);
  const { load, update, current } = loaded;
  const loadedNotes = loaded.value;
  const [reloads, setReloads] = useState(0);
  const reloadChapterNotes = useCallback(() => setReloads((count) => count + 1), []);
  // The open book's notes of the newest revision, asked for once however often the chapter
  // changes; a failed answer is asked for again.
  const held = useRef<{ key: string; notes: Promise<Note[]> } | null>(null);

  useEffect(() => {
    if (!openBook) return;
    const bookId = openBook.id;
    const key = `${bookId}:${noteRevision}:${reloads}`;
    if (held.current?.key !== key) {
      const notes = getNotes({ ...ALL_NOTES, bookId });
      held.current = { key, notes };
      notes.catch(() => {
        if (held.current?.notes === notes) held.current = null;
      });
    }
    const bookNotes = held.current.notes;
    void load(async () => {
      const notes = (await bookNotes).filter(
        (n) => n.book_id === bookId && n.chapter_index === chapterIndex,
      );
      const shown = current();
      if (
        shown.bookId === bookId &&
        shown.index === chapterIndex &&
        sameNotes(shown.notes, notes)
      ) {
        return shown;
      }
      return { bookId, index: chapterIndex, notes };
    }).then((outcome) => {
      if (outcome.kind === "failed") console.error(i18n.t("errors.loadFailed"), outcome.error);
    });
  }, [openBook, chapterIndex, noteRevision, reloads, load, current, i18n]);

  /** Shows a note the core has just stored, first as the list has its newest notes, when it
   *  belongs to the chapter on display; the next list replaces it. */
  const showCreatedNote = useCallback(
    (note: Note) =>
      update((shown) =>
        shown.bookId === note.book_id &&
        shown.index === note.chapter_index &&
        !shown.notes.some((n) => n.id === note.id)
          ? { ...shown, notes: [note, ...shown.notes] }
          : shown,
      ),
    [update],
  );

  const chapterNotes = useMemo(
    () =>
      openBook && loadedNotes.bookId === openBook.id && loadedNotes.index === chapterIndex
        ? loadedNotes.notes
        : NO_NOTES,
    [openBook, chapterIndex, loadedNotes],
  );

  return { chapterNotes, reloadChapterNotes, showCreatedNote };
}
