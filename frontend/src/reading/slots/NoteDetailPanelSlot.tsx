// The place of the note detail panel in the reading view's right column, with the panel's
// properties; the panel itself comes with the notes panels.
import type { Category, Note, Tag } from "../../core/types";
import type { Theme } from "../../theme/palette";

export interface NoteDetailPanelProps {
  note: Note | null;
  onUpdate: () => void;
  onDelete: (noteId: number) => void;
  categories: Category[];
  tags: Tag[];
  onJumpToChapter: (chapterIndex: number) => void;
  onJumpToNote: (noteId: number) => void;
  theme?: Theme;
}

export default function NoteDetailPanelSlot(props: NoteDetailPanelProps) {
  return <div className="h-full" data-testid="note-detail-slot" data-note={props.note?.id ?? ""} />;
}
