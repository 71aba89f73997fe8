// The notes sidebar's list: loaded after each change of the filters (a search after a pause in
// typing, the plain list on the next turn), on entering the notes view and on a change of the
// interface language. Loads are not cancelled, but only the answer of the newest one is
// applied, so a slow search never replaces the list of a query typed after it.
import { useCallback, useEffect, useState } from "react";
import { useTranslation } from "react-i18next";
import type { Note } from "../core/types";
import { useLatestGate } from "../core/useLatestGate";
import { loadDelay, loadNoteList, type NoteFilters } from "./noteListQuery";

interface NoteListOptions {
  filters: NoteFilters;
  bookId: number | null | undefined;
  /** False while the trash view is shown: nothing is scheduled then. */
  active: boolean;
}

export function useNoteList({ filters, bookId, active }: NoteListOptions) {
  const { t, i18n } = useTranslation();
  const [notes, setNotes] = useState<Note[]>([]);
  const loads = useLatestGate();

  const run = useCallback(
    (current: NoteFilters, isCurrent: () => boolean) => {
      loadNoteList(current, bookId).then(
        (list) => {
          if (isCurrent()) setNotes(list);
        },
        (error) => console.error(t("errors.loadFailed"), error),
      );
    },
    [bookId, t],
  );

  const language = i18n.language;
  useEffect(() => {
    if (!active) return;
    // The ticket is taken now: an answer to anything asked before this change is stale.
    const isCurrent = loads.begin();
    const timer = setTimeout(() => run(filters, isCurrent), loadDelay(filters));
    return () => clearTimeout(timer);
  }, [active, filters, language, run, loads]);

  /** Loads at once, without the search delay (after a restore or deletion in the trash). */
  const reloadNow = useCallback(
    (current: NoteFilters) => run(current, loads.begin()),
    [run, loads],
  );

  return { notes, reloadNow };
}
