// The note panel's reading view of one note: title, category, marked passage, content, tags and
// the stored times.
import { useTranslation } from "react-i18next";
import type { Category, Note } from "../core/types";
import BreakableText from "./BreakableText";
import LongText from "./LongText";
import UnreadableNotice from "./UnreadableNotice";
import { categoryTint } from "./notesColours";
import { formatStoredDateTime } from "./storedTime";
import { translateCategoryName } from "./translateCategoryName";

interface NoteViewProps {
  note: Note;
  /** The note's category, for its colour. */
  category: Category | undefined;
}

export default function NoteView({ note, category }: NoteViewProps) {
  const { t, i18n } = useTranslation();
  return (
    <article className="flex flex-col gap-4">
      <h3
        className="break-words text-base font-bold text-primary lg:text-xl"
        data-testid="note-title"
      >
        <BreakableText text={note.title} />
      </h3>
      {note.category_name ? (
        <div>
          <span
            className="inline-block max-w-full break-words rounded px-2 py-0.5 text-xs"
            style={categoryTint(category?.color)}
            data-testid="note-category"
          >
            {translateCategoryName(note.category_name, i18n.language)}
          </span>
        </div>
      ) : null}
      {note.highlighted_text ? (
        <blockquote className="rounded-r border-l-4 border-yellow-400 bg-yellow-50 px-3 py-2 text-sm italic text-gray-700">
          <LongText text={`"${note.highlighted_text}"`} />
        </blockquote>
      ) : null}
      {note.unreadable ? <UnreadableNotice reason={note.unreadable} /> : null}
      {note.content ? (
        <LongText text={note.content} className="text-sm leading-relaxed text-primary" />
      ) : note.unreadable ? null : (
        <p className="text-sm italic text-muted">{t("notes.noContent")}</p>
      )}
      {note.tags.length > 0 ? (
        <div>
          <span className="mb-1 block text-sm font-medium text-muted">{t("notes.tagsLabel")}</span>
          <div className="flex flex-wrap gap-1.5">
            {note.tags.map((tag) => (
              <span
                key={tag.id}
                className="max-w-full break-words rounded bg-chip px-2 py-0.5 text-xs text-on-chip"
              >
                #{tag.name}
              </span>
            ))}
          </div>
        </div>
      ) : null}
      <div className="border-t border-line pt-3 text-xs text-muted">
        <p>
          {t("notes.createdTime")}: {formatStoredDateTime(note.created_at)}
        </p>
        <p>
          {t("notes.updatedTime")}: {formatStoredDateTime(note.updated_at)}
        </p>
      </div>
    </article>
  );
}
