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

/** True when saving the draft would change nothing: title exact, tags as sets. */
export function draftMatches(draft: NoteDraft, note: Note): boolean {
  return (
    draft.title === note.title &&
    draft.content === (note.content ?? "") &&
    draft.categoryId === (note.category_id ?? null) &&
    sameSet(
      draft.tagIds,
      note.tags.map((tag) => tag.id),
    )
  );
}

/** Title and content as typed; no category leaves the stored one; tags always sent. */
export function updateRequestOf(noteId: number, draft: NoteDraft): UpdateNoteRequest {
  return {
    id: noteId,
    title: draft.title,
    content: draft.content,
    ...(draft.categoryId === null ? {} : { category_id: draft.categoryId }),
    tag_ids: draft.tagIds,
  };
}
