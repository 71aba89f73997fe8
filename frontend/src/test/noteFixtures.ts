// Notes, categories and tags as the core answers them, for the notes components' tests.
import type { Category, Note, Tag } from "../core/types";

export const CATEGORIES: Category[] = [
  { id: 1, name: "概念", color: "#3B82F6" },
  { id: 2, name: "观点", color: "#10B981" },
  { id: 3, name: "疑问", color: "#F59E0B" },
  { id: 4, name: "行动", color: "#EF4444" },
];

export const TAGS: Tag[] = [
  { id: 11, name: "alpha", color: null },
  { id: 12, name: "beta", color: null },
  { id: 13, name: "gamma", color: null },
];

export function makeNote(id: number, fields: Partial<Note> = {}): Note {
  return {
    id,
    title: `Note ${id}`,
    content: `Content of note ${id}`,
    category_id: null,
    category_name: null,
    book_id: 1,
    chapter_index: 0,
    highlighted_text: null,
    annotation_type: null,
    tags: [],
    created_at: "2024-03-05 14:07:09",
    updated_at: "2024-03-05 14:07:09",
    deleted_at: null,
    ...fields,
  };
}
