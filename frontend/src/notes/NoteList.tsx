// The sidebar's scrolling list of note cards, or the empty-list text. A long list draws only
// the cards near the visible part (measured as they are drawn), so ten thousand notes scroll
// and redraw as quickly as ten.
import { useVirtualizer } from "@tanstack/react-virtual";
import { useMemo, useRef } from "react";
import { useTranslation } from "react-i18next";
import type { Category, Note } from "../core/types";
import NoteCard from "./NoteCard";

/** From this many notes on, only the cards in and near view are drawn. */
export const VIRTUAL_FROM = 100;
const ESTIMATED_CARD_HEIGHT = 120;

interface NoteListProps {
  notes: Note[];
  categories: Category[];
  selectedNoteId: number | null | undefined;
  onSelectNote: (note: Note) => void;
}

export default function NoteList(props: NoteListProps) {
  const { notes, selectedNoteId, onSelectNote } = props;
  const { t } = useTranslation();
  const scroller = useRef<HTMLDivElement>(null);
  const categoryById = useMemo(
    () => new Map(props.categories.map((category) => [category.id, category])),
    [props.categories],
  );
  const virtual = notes.length >= VIRTUAL_FROM;
  // Its functions are read only while this render draws the list, never memoised or passed on.
  // eslint-disable-next-line react-hooks/incompatible-library
  const virtualizer = useVirtualizer({
    enabled: virtual,
    count: notes.length,
    getScrollElement: () => scroller.current,
    estimateSize: () => ESTIMATED_CARD_HEIGHT,
    getItemKey: (index) => notes[index].id,
    overscan: 8,
  });

  const card = (note: Note) => (
    <NoteCard
      note={note}
      selected={note.id === selectedNoteId}
      category={note.category_id == null ? undefined : categoryById.get(note.category_id)}
      onSelect={onSelectNote}
    />
  );

  if (notes.length === 0) {
    return (
      <div className="flex flex-1 items-center justify-center p-4 text-center text-muted">
        {t("notes.noNotes")}
      </div>
    );
  }
  return (
    <div ref={scroller} className="min-h-0 flex-1 overflow-y-auto p-3" data-testid="note-list">
      {virtual ? (
        <div className="relative w-full" style={{ height: virtualizer.getTotalSize() }}>
          {virtualizer.getVirtualItems().map((item) => (
            <div
              key={item.key}
              data-index={item.index}
              ref={virtualizer.measureElement}
              className="absolute left-0 top-0 w-full pb-2"
              style={{ transform: `translateY(${item.start}px)` }}
            >
              {card(notes[item.index])}
            </div>
          ))}
        </div>
      ) : (
        <div className="flex flex-col gap-2">
          {notes.map((note) => (
            <div key={note.id}>{card(note)}</div>
          ))}
        </div>
      )}
    </div>
  );
}
