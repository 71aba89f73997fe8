// The notes of the chapter on display, for its marks: loaded when the book, the chapter or the
// note revision changes, and on request (notes came back from the trash). They are held with
// the chapter they belong to, so another chapter never shows them before its own have come.
import { useCallback, useEffect, useMemo, useState } from "react";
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

export function useChapterNotes(
  openBook: LibraryBook | null,
  chapterIndex: number,
  noteRevision: number,
) {
  const { i18n } = useTranslation();
  const loaded = useLatestLoad<ChapterNotes>(NOT_LOADED);
  const { load } = loaded;
  const loadedNotes = loaded.value;
  const [reloads, setReloads] = useState(0);
  const reloadChapterNotes = useCallback(() => setReloads((count) => count + 1), []);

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
  }, [openBook, chapterIndex, noteRevision, reloads, load, i18n]);

  const chapterNotes = useMemo(
    () =>
      openBook && loadedNotes.bookId === openBook.id && loadedNotes.index === chapterIndex
        ? loadedNotes.notes
        : NO_NOTES,
    [openBook, chapterIndex, loadedNotes],
  );

  return { chapterNotes, reloadChapterNotes };
}
