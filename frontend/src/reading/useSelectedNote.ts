// The note shown in the note panel: picked in the sidebar, clicked as a mark in the chapter
// (fetched from the core), refreshed after a save, and dropped when it is deleted.
import { useCallback, useState } from "react";
import { useTranslation } from "react-i18next";
import type { Note } from "../core/types";
import { useLatestGate } from "../core/useLatestGate";
import { getNote } from "../notes/api";

export function useSelectedNote(raiseRevision: () => void) {
  const { i18n } = useTranslation();
  const [selectedNote, setSelectedNote] = useState<Note | null>(null);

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
      const fresh = await getNote(selected.id);
      if (isCurrent()) {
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

  return { selectedNote, onNoteClick, onSelectNote, onUpdate, onDelete };
}
