// The reading view's note list: the open book's notes, found by search text, category, tags
// and dates, sorted, each a card that selects the note; the create button; and the trash tab.
// After every note change the parent raises `revision`: the list is reloaded in place, so the
// query, the filters, the scroll position and the selection stay.
import { Plus, Trash2 } from "lucide-react";
import { useCallback, useEffect, useState, type ReactNode } from "react";
import { useTranslation } from "react-i18next";
import type { Note } from "../core/types";
import NoteFilterPanel from "./NoteFilterPanel";
import NoteList from "./NoteList";
import { initialFilters, type NoteFilters } from "./noteListQuery";
import { prepareStoredTimeFormats } from "./storedTime";
import TrashPanel from "./TrashPanel";
import { useCategoriesAndTags } from "./useCategoriesAndTags";
import { useNoteList } from "./useNoteList";

interface NotesSidebarProps {
  selectedNoteId: number | null;
  onSelectNote: (note: Note) => void;
  onCreateNote: () => void;
  currentBookId?: number | null;
  /** Raised by the parent after a note was saved, created or deleted. */
  revision?: number;
  /** Notes may have come back from the trash: after a restore, and on leaving the trash tab. */
  onNotesRestored?: () => void;
}

type SidebarView = "notes" | "trash";

const current = (label: string) => (
  <span className="break-words font-bold text-primary">{label}</span>
);
const separator = <span className="text-muted">/</span>;

/** Runs `work` once the page has nothing else to do; answers a cancel. */
function whenIdle(work: () => void): () => void {
  if (typeof requestIdleCallback === "function") {
    const id = requestIdleCallback(work, { timeout: 2000 });
    return () => cancelIdleCallback(id);
  }
  const id = setTimeout(work, 1000);
  return () => clearTimeout(id);
}

export default function NotesSidebar(props: NotesSidebarProps) {
  const { t } = useTranslation();
  const [view, setView] = useState<SidebarView>("notes");
  const [filters, setFilters] = useState<NoteFilters>(initialFilters);
  const [advancedOpen, setAdvancedOpen] = useState(false);
  const { categories, tags } = useCategoriesAndTags({ answers: "each" });
  const { notes, reloadNow } = useNoteList({
    filters,
    bookId: props.currentBookId,
    active: view === "notes",
    revision: props.revision ?? 0,
  });
  const { onNotesRestored } = props;
  // The cards' time formats made while the page is idle: the first note shown (a Highlight in
  // a book without notes) would otherwise wait for them.
  useEffect(() => whenIdle(prepareStoredTimeFormats), []);
  const reloadAfterTrash = useCallback(() => reloadNow(filters), [reloadNow, filters]);
  const reloadAfterRestore = useCallback(() => {
    reloadNow(filters);
    onNotesRestored?.();
  }, [reloadNow, filters, onNotesRestored]);
  const leaveTrash = useCallback(() => {
    setView("notes");
    onNotesRestored?.();
  }, [onNotesRestored]);
  const toggleAdvanced = useCallback(() => setAdvancedOpen((open) => !open), []);

  const link = (label: string, onClick: () => void, icon?: ReactNode) => (
    <button
      type="button"
      onClick={onClick}
      className="flex min-w-0 items-center gap-1 text-muted transition-colors"
    >
      {icon}
      <span className="break-words text-left">{label}</span>
    </button>
  );

  return (
    <aside
      className="flex h-full min-h-0 flex-col border-r border-line bg-surface"
      data-testid="notes-sidebar"
    >
      <div className="flex max-h-[65%] shrink-0 flex-col gap-2 overflow-y-auto border-b border-line bg-page p-2 lg:p-3">
        <div className="flex items-start justify-between gap-2">
          <div className="flex min-w-0 flex-wrap items-center gap-x-2 gap-y-0.5">
            {view === "notes" ? (
              <>
                {current(t("notes.title"))}
                {separator}
                {link(
                  t("notes.trash"),
                  () => setView("trash"),
                  <Trash2 size={14} aria-hidden="true" className="shrink-0" />,
                )}
              </>
            ) : (
              <>
                {link(t("notes.title"), leaveTrash)}
                {separator}
                {current(t("notes.trash"))}
              </>
            )}
          </div>
          {view === "notes" ? (
            <button
              type="button"
              title={t("notes.createNewNote")}
              aria-label={t("notes.createNewNote")}
              onClick={props.onCreateNote}
              className="shrink-0 rounded-lg p-1.5 text-accent transition-colors hover:bg-line"
            >
              <Plus size={18} aria-hidden="true" />
            </button>
          ) : null}
        </div>
        {view === "notes" ? (
          <NoteFilterPanel
            filters={filters}
            onChange={setFilters}
            advancedOpen={advancedOpen}
            onToggleAdvanced={toggleAdvanced}
            categories={categories}
            tags={tags}
          />
        ) : null}
      </div>
      {view === "notes" ? (
        <NoteList
          notes={notes}
          categories={categories}
          selectedNoteId={props.selectedNoteId}
          onSelectNote={props.onSelectNote}
        />
      ) : (
        <TrashPanel
          onRestore={reloadAfterRestore}
          onPermanentlyDelete={reloadAfterTrash}
          revision={props.revision}
        />
      )}
    </aside>
  );
}
