// What the notes sidebar asks the core for: the search when the trimmed query is not empty
// (after a pause in typing), else the plain list of live notes; then the open book's notes.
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

export function noteListCall(filters: NoteFilters): NoteListCall {
  if (filters.query.trim() === "") {
    // Two or more chosen tags send no tag condition: the plain list cannot ask for all of them.
    const tagId = filters.tagIds.length === 1 ? filters.tagIds[0] : null;
    return { cmd: "get_notes", args: { categoryId: filters.categoryId, tagId } };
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

export async function loadNoteList(
  filters: NoteFilters,
  bookId: number | null | undefined,
): Promise<Note[]> {
  const call = noteListCall(filters);
  const notes = await (call.cmd === "get_notes"
    ? getNotes(call.args)
    : searchNotes(call.args.request));
  return notesOfBook(notes, bookId);
}
