// What the notes sidebar asks the core for: the search when the trimmed query is not empty
// (after a pause in typing), else the plain list of the open book's live notes; then, on the
// page, the open book's notes (the search answers every book's) carrying every chosen tag (the
// plain list takes one tag only).
import type { ArgsOf } from "../core/commands";
import type { Note, SearchNotesRequest } from "../core/types";
import { getNotes, searchNotes } from "./api";

export type SortField = "created_at" | "updated_at" | "title";
export type SortDirection = "ASC" | "DESC";

export interface NoteFilters {
  /** The search box text exactly as typed. */
  query: string;
  categoryId: number | null;
  /** In the order the tags were switched on. */
  tagIds: number[];
  /** "" or the date input's value (year-month-day). */
  startDate: string;
  endDate: string;
  sortBy: SortField;
  sortOrder: SortDirection;
}

export const initialFilters: NoteFilters = {
  query: "",
  categoryId: null,
  tagIds: [],
  startDate: "",
  endDate: "",
  sortBy: "created_at",
  sortOrder: "DESC",
};

/** The query and the sort settings do not count. */
export function filtersActive(filters: NoteFilters): boolean {
  return (
    filters.categoryId !== null ||
    filters.tagIds.length > 0 ||
    filters.startDate !== "" ||
    filters.endDate !== ""
  );
}

/** Milliseconds from a change to the load: a search waits for a pause in typing. */
export const SEARCH_DELAY_MS = 300;

export function loadDelay(filters: NoteFilters): number {
  return filters.query.trim() === "" ? 0 : SEARCH_DELAY_MS;
}

export type NoteListCall =
  | { cmd: "get_notes"; args: ArgsOf<"get_notes"> }
  | { cmd: "search_notes"; args: ArgsOf<"search_notes"> };

export function noteListCall(
  filters: NoteFilters,
  bookId: number | null | undefined = null,
): NoteListCall {
  if (filters.query.trim() === "") {
    // The plain list takes one tag: the first narrows the answer, the page keeps the notes
    // that carry the others too.
    const tagId = filters.tagIds.length > 0 ? filters.tagIds[0] : null;
    const args: ArgsOf<"get_notes"> = { categoryId: filters.categoryId, tagId };
    if (bookId != null) args.bookId = bookId;
    return { cmd: "get_notes", args };
  }
  const request: SearchNotesRequest = { query: filters.query };
  if (filters.categoryId !== null) request.category_id = filters.categoryId;
  if (filters.tagIds.length > 0) request.tag_ids = filters.tagIds;
  if (filters.startDate) request.start_date = filters.startDate;
  if (filters.endDate) request.end_date = filters.endDate;
  request.sort_by = filters.sortBy;
  request.sort_order = filters.sortOrder;
  return { cmd: "search_notes", args: { request } };
}

/** The notes of the open book, in the order received; every note when no book is set. */
export function notesOfBook(notes: Note[], bookId: number | null | undefined): Note[] {
  if (bookId == null) return notes;
  return notes.filter((note) => note.book_id === bookId);
}

/** The notes that carry every one of `tagIds`, in the order received. */
export function notesWithTags(notes: Note[], tagIds: number[]): Note[] {
  if (tagIds.length === 0) return notes;
  return notes.filter((note) => tagIds.every((id) => note.tags.some((tag) => tag.id === id)));
}

export async function loadNoteList(
  filters: NoteFilters,
  bookId: number | null | undefined,
): Promise<Note[]> {
  const call = noteListCall(filters, bookId);
  const notes = await (call.cmd === "get_notes"
    ? getNotes(call.args)
    : searchNotes(call.args.request));
  return notesWithTags(notesOfBook(notes, bookId), filters.tagIds);
}
