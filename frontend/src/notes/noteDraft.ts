// The note panel's edited fields, how they compare with the note they were loaded from, and
// the update request built from them.
import type { Note, UpdateNoteRequest } from "../core/types";

export interface NoteDraft {
  title: string;
  content: string;
  categoryId: number | null;
  /** In the note's order, then in the order they were switched on. */
  tagIds: number[];
}

export function draftOf(note: Note): NoteDraft {
  return {
    title: note.title,
    content: note.content ?? "",
    categoryId: note.category_id ?? null,
    tagIds: note.tags.map((tag) => tag.id),
  };
}

function sameSet(a: number[], b: number[]): boolean {
  const left = new Set(a);
  const right = new Set(b);
  return left.size === right.size && [...left].every((id) => right.has(id));
}

/** The same fields in both drafts, tags as sets. */
export function sameDraft(a: NoteDraft, b: NoteDraft): boolean {
  return (
    a.title === b.title &&
    a.content === b.content &&
    a.categoryId === b.categoryId &&
    sameSet(a.tagIds, b.tagIds)
  );
}

/** True when saving the draft would change nothing: title exact, tags as sets. */
export function draftMatches(draft: NoteDraft, note: Note): boolean {
  return sameDraft(draft, draftOf(note));
}

/** The category id the core reads as "no category" (an absent or null one keeps the stored). */
export const NO_CATEGORY_ID = 0;

/** Every field as the panel shows it: title and content as typed, no category clears it. */
export function updateRequestOf(noteId: number, draft: NoteDraft): UpdateNoteRequest {
  return {
    id: noteId,
    title: draft.title,
    content: draft.content,
    category_id: draft.categoryId ?? NO_CATEGORY_ID,
    tag_ids: draft.tagIds,
  };
}
