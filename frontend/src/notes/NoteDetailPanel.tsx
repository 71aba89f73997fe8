// The reading view's right column: one note in full, edited by hand or with autosave, deleted
// to the trash, and followed to its chapter and its passage.
import { MessageSquare } from "lucide-react";
import { useTranslation } from "react-i18next";
import type { Category, Note, Tag } from "../core/types";
import { deleteNote } from "./api";
import NoteDetailHeader from "./NoteDetailHeader";
import NoteEditForm from "./NoteEditForm";
import NoteJumpBar from "./NoteJumpBar";
import NoteView from "./NoteView";
import { useNoteEditor } from "./useNoteEditor";

interface NoteDetailPanelProps {
  note: Note | null;
  onUpdate: () => void;
  onDelete: (id: number) => void;
  categories: Category[];
  tags: Tag[];
  onJumpToChapter?: (chapterIndex: number) => void;
  onJumpToNote?: (noteId: number) => void;
}

function NoNoteSelected() {
  const { t } = useTranslation();
  return (
    <section
      className="flex h-full flex-col items-center justify-center gap-3 border-l border-line bg-page p-6 text-center"
      data-testid="note-detail-panel"
    >
      <div className="flex h-16 w-16 items-center justify-center rounded-full bg-surface">
        <MessageSquare size={28} aria-hidden="true" className="text-primary opacity-20" />
      </div>
      <p className="text-muted">{t("notes.selectNotePrompt")}</p>
    </section>
  );
}

export default function NoteDetailPanel(props: NoteDetailPanelProps) {
  const { note, categories, tags, onJumpToChapter, onJumpToNote } = props;
  const { t } = useTranslation();
  const editor = useNoteEditor(note, props.onUpdate);

  if (!note) return <NoNoteSelected />;

  const deleteShownNote = async () => {
    if (!window.confirm(t("notes.confirmDelete"))) return;
    try {
      await deleteNote(note.id);
    } catch (error) {
      console.error(t("notes.deleteFailed"), error);
      window.alert(t("notes.deleteFailed"));
      return;
    }
    props.onDelete(note.id);
  };

  const chapterIndex = note.chapter_index;
  return (
    <section
      className="flex h-full min-h-0 flex-col border-l border-line bg-page"
      data-testid="note-detail-panel"
    >
      <NoteDetailHeader
        editing={editor.editing}
        status={editor.status}
        onSave={() => void editor.saveByHand()}
        onCancel={editor.cancel}
        onEdit={note.unreadable ? undefined : editor.startEditing}
        onDelete={() => void deleteShownNote()}
      />
      {chapterIndex != null ? (
        <NoteJumpBar
          onJumpToChapter={onJumpToChapter ? () => onJumpToChapter(chapterIndex) : undefined}
          onJumpToNote={onJumpToNote ? () => onJumpToNote(note.id) : undefined}
        />
      ) : null}
      <div className="min-h-0 flex-1 overflow-y-auto p-3 lg:p-4">
        {editor.editing && !note.unreadable ? (
          <NoteEditForm
            draft={editor.draft}
            onChange={editor.change}
            categories={categories}
            tags={tags}
          />
        ) : (
          <NoteView note={note} category={categories.find((c) => c.id === note.category_id)} />
        )}
      </div>
      {/* The floating theme button sits over this band, so no text ever scrolls under it. */}
      <div aria-hidden="true" className="h-24 shrink-0" />
    </section>
  );
}
