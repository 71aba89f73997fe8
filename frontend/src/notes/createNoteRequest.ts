// The create-note dialog's request: trimmed title and content, and only the fields that hold
// something; annotation type and positions are never sent.
import type { CreateNoteRequest } from "../core/types";
import { leadingCodeUnits } from "./textCut";

/** The title a passage gives a new note: its first 50 UTF-16 units, nothing appended. */
export const PASSAGE_TITLE_UNITS = 50;

export function titleFromPassage(passage: string): string {
  return leadingCodeUnits(passage, PASSAGE_TITLE_UNITS);
}

export interface NewNoteForm {
  title: string;
  content: string;
  categoryId: number | null;
  tagIds: number[];
  highlightedText: string;
  bookId?: number | null;
  chapterIndex?: number | null;
}

export function createNoteRequest(form: NewNoteForm): CreateNoteRequest {
  const request: CreateNoteRequest = { title: form.title.trim() };
  const content = form.content.trim();
  if (content) request.content = content;
  if (form.categoryId !== null) request.category_id = form.categoryId;
  if (form.bookId != null) request.book_id = form.bookId;
  if (form.chapterIndex != null) request.chapter_index = form.chapterIndex;
  if (form.highlightedText) request.highlighted_text = form.highlightedText;
  if (form.tagIds.length > 0) request.tag_ids = form.tagIds;
  return request;
}
