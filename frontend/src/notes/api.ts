// The notes' calls to the core: the live list and the search, one note, creating, updating and
// deleting notes, the trash, and the category and tag lists.
import { invoke } from "../core/api";
import type { ArgsOf } from "../core/commands";
import type {
  Category,
  CreateNoteRequest,
  Note,
  SearchNotesRequest,
  Tag,
  UpdateNoteRequest,
} from "../core/types";

/** The live notes, of one category and one tag when given. */
export function getNotes(filter: ArgsOf<"get_notes">): Promise<Note[]> {
  return invoke("get_notes", filter);
}

export function searchNotes(request: SearchNotesRequest): Promise<Note[]> {
  return invoke("search_notes", { request });
}

export function getNote(id: number): Promise<Note> {
  return invoke("get_note", { id });
}

export function createNote(request: CreateNoteRequest): Promise<Note> {
  return invoke("create_note", { request });
}

export function updateNote(request: UpdateNoteRequest): Promise<Note> {
  return invoke("update_note", { request });
}

/** Moves the note to the trash. */
export function deleteNote(id: number): Promise<null> {
  return invoke("delete_note", { id });
}

/** The notes in the trash, of every book, most recently deleted first. */
export function getTrashNotes(): Promise<Note[]> {
  return invoke("get_trash_notes");
}

export function restoreNote(id: number): Promise<null> {
  return invoke("restore_note", { id });
}

export function permanentlyDeleteNote(id: number): Promise<null> {
  return invoke("permanently_delete_note", { id });
}

export function getCategories(): Promise<Category[]> {
  return invoke("get_categories");
}

export function getTags(): Promise<Tag[]> {
  return invoke("get_tags");
}
