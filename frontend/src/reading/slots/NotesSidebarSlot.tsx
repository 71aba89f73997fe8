// The place of the notes sidebar in the reading view's left column, with the sidebar's
// properties; the sidebar itself comes with the notes panels.
import type { Note } from "../../core/types";
import type { Theme } from "../../theme/palette";

export interface NotesSidebarProps {
  selectedNoteId: number | null;
  onSelectNote: (note: Note) => void;
  onCreateNote: () => void;
  currentBookId: number;
  theme?: Theme;
}

export default function NotesSidebarSlot(props: NotesSidebarProps) {
  return (
    <div className="h-full" data-testid="notes-sidebar-slot" data-book={props.currentBookId} />
  );
}
