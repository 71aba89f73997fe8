// The create-note dialog's fields. Each opening, and each new passage while open, starts the
// title from the passage (the content empties then); the fields are kept while the dialog is
// closed and emptied by `clear`.
import { useState } from "react";
import { titleFromPassage } from "./createNoteRequest";

export interface NewNoteFieldValues {
  title: string;
  content: string;
  categoryId: number | null;
  tagIds: number[];
}

const EMPTY: NewNoteFieldValues = { title: "", content: "", categoryId: null, tagIds: [] };

export function useNewNoteForm(isOpen: boolean, passage: string) {
  const [fields, setFields] = useState<NewNoteFieldValues>(EMPTY);
  const [openedFor, setOpenedFor] = useState<string | null>(null);
  if (isOpen && openedFor !== passage) {
    setOpenedFor(passage);
    if (passage)
      setFields((current) => ({ ...current, title: titleFromPassage(passage), content: "" }));
  } else if (!isOpen && openedFor !== null) {
    setOpenedFor(null);
  }
  return {
    fields,
    change: (patch: Partial<NewNoteFieldValues>) =>
      setFields((current) => ({ ...current, ...patch })),
    clear: () => setFields(EMPTY),
  };
}
