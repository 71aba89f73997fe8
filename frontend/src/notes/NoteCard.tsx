// One note in the sidebar's list: title, previews of the content and the marked passage,
// category and tag chips, creation date. Long texts are cut by the layout; only the part that
// can ever be seen is drawn, so a note of a megabyte costs no more than a short one.
import { memo } from "react";
import { useTranslation } from "react-i18next";
import type { Category, Note } from "../core/types";
import { translateCategoryName } from "./translateCategoryName";
import { categoryTint } from "./notesColours";
import { formatStoredDate } from "./storedTime";
import UnreadableNotice from "./UnreadableNotice";
import { leadingCodeUnits } from "./textCut";

/** More than two lines of the widest column can show; the rest is never drawn. */
const PREVIEW_UNITS = 600;
/** Chips beyond these would lie below the row's two visible lines anyway. */
const DRAWN_TAGS = 24;

interface NoteCardProps {
  note: Note;
  selected: boolean;
  category: Category | undefined;
  onSelect: (note: Note) => void;
}

function NoteCard({ note, selected, category, onSelect }: NoteCardProps) {
  const { i18n } = useTranslation();
  const content = note.content ? leadingCodeUnits(note.content, PREVIEW_UNITS) : "";
  const passage = note.highlighted_text
    ? leadingCodeUnits(note.highlighted_text, PREVIEW_UNITS)
    : "";
  return (
    <button
      type="button"
      data-testid="note-card"
      data-id={note.id}
      aria-current={selected ? "true" : undefined}
      onClick={() => onSelect(note)}
      className={
        "block w-full rounded-lg border-2 p-3 text-left transition-colors " +
        (selected ? "border-action bg-card-selected" : "border-line bg-field")
      }
    >
      <span className="block truncate font-medium text-primary">
        {leadingCodeUnits(note.title, PREVIEW_UNITS)}
      </span>
      {note.unreadable ? <UnreadableNotice reason={note.unreadable} compact /> : null}
      {content ? (
        <span className="mt-1 line-clamp-2 break-words text-sm text-muted">{content}</span>
      ) : null}
      {passage ? (
        <span className="mt-1 block truncate text-sm italic text-muted">&quot;{passage}&quot;</span>
      ) : null}
      {note.category_name || note.tags.length > 0 ? (
        // Two lines of chips exactly (1.25rem each, 0.25rem apart): no third line shows in part.
        <span className="mt-2 flex max-h-[2.75rem] flex-wrap gap-1 overflow-hidden">
          {note.category_name ? (
            <span
              className="max-w-full truncate rounded px-2 py-0.5 text-xs"
              style={categoryTint(category?.color)}
            >
              {translateCategoryName(note.category_name, i18n.language)}
            </span>
          ) : null}
          {note.tags.slice(0, DRAWN_TAGS).map((tag) => (
            <span
              key={tag.id}
              className="max-w-full truncate rounded bg-chip px-2 py-0.5 text-xs text-on-chip"
            >
              #{tag.name}
            </span>
          ))}
        </span>
      ) : null}
      <span className="mt-2 block text-xs text-muted">{formatStoredDate(note.created_at)}</span>
    </button>
  );
}

export default memo(NoteCard);
