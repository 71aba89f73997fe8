// The notes sidebar's list: loaded after each change of the filters (a search after a pause in
// typing, the plain list on the next turn), on entering the notes view, on a change of the
// interface language and at once when the notes changed (`revision`), keeping the list shown
// until the answer comes. Loads are not cancelled, but only the answer of the newest one is
// applied, so a slow search never replaces the list of a query typed after it.
import { useCallback, useEffect, useRef } from "react";
import { useTranslation } from "react-i18next";
import type { Note } from "../core/types";
import { useLatestLoad, type Fetch, type LoadOutcome } from "../core/useLatestLoad";
import { loadDelay, loadNoteList, type NoteFilters } from "./noteListQuery";

interface NoteListOptions {
  filters: NoteFilters;
  bookId: number | null | undefined;
  /** False while the trash view is shown: nothing is scheduled then. */
  active: boolean;
  /** Raised when notes were saved, created or deleted. */
  revision: number;
}

type Start = (fetch: Fetch<Note[]>) => Promise<LoadOutcome<Note[]>>;

const NO_NOTES: Note[] = [];

export function useNoteList({ filters, bookId, active, revision }: NoteListOptions) {
  const { t, i18n } = useTranslation();
  const list = useLatestLoad<Note[]>(NO_NOTES);
  const { begin } = list;

  const run = useCallback(
    (current: NoteFilters, start: Start) => {
      void start(() => loadNoteList(current, bookId)).then((outcome) => {
        if (outcome.kind === "failed") console.error(t("errors.loadFailed"), outcome.error);
      });
    },
    [bookId, t],
  );

  const language = i18n.language;
  useEffect(() => {
    if (!active) return;
    // The ticket is taken now: an answer to anything asked before this change is stale.
    const start = begin();
    const timer = setTimeout(() => run(filters, start), loadDelay(filters));
    return () => clearTimeout(timer);
  }, [active, filters, language, run, begin]);

  /** Loads at once, without the search delay (after a restore or deletion in the trash). */
  const reloadNow = useCallback((current: NoteFilters) => run(current, begin()), [run, begin]);

  // A note change reloads the current list at once; the first revision is the initial load's.
  const seenRevision = useRef(revision);
  const latestFilters = useRef(filters);
  useEffect(() => {
    latestFilters.current = filters;
  });
  useEffect(() => {
    if (revision === seenRevision.current) return;
    seenRevision.current = revision;
    if (active) reloadNow(latestFilters.current);
  }, [revision, active, reloadNow]);

  return { notes: list.value, reloadNow };
}
