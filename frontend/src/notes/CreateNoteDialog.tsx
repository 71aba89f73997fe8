// The form for a new note, blank or about the passage selected in the chapter, attached to the
// book being read and the chapter on screen. Loads the categories and tags each time it opens.
// Only its own buttons close it.
import { useEffect, useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import CloseButton from "../components/CloseButton";
import ModalOverlay from "../components/ModalOverlay";
import { createNote } from "./api";
import { createNoteRequest } from "./createNoteRequest";
import LongText from "./LongText";
import NewNoteFields from "./NewNoteFields";
import { useCategoriesAndTags } from "./useCategoriesAndTags";
import { useNewNoteForm } from "./useNewNoteForm";

interface CreateNoteDialogProps {
  isOpen: boolean;
  onClose: () => void;
  onSuccess: () => void;
  highlightedText: string;
  bookId?: number | null;
  chapterIndex?: number | null;
}

function DialogButtons(props: { busy: boolean; onCancel: () => void; onSave: () => void }) {
  const { t } = useTranslation();
  return (
    <div className="flex shrink-0 justify-end gap-3 border-t border-gray-200 px-6 py-4">
      <button
        type="button"
        onClick={props.onCancel}
        className="rounded-lg bg-gray-100 px-4 py-2 text-sm font-medium text-gray-700 transition-colors hover:bg-gray-200"
      >
        {t("common.cancel")}
      </button>
      <button
        type="button"
        onClick={props.onSave}
        disabled={props.busy}
        className="rounded-lg bg-indigo-600 px-4 py-2 text-sm font-medium text-white transition-colors hover:bg-indigo-700 disabled:opacity-50"
      >
        {t("common.save")}
      </button>
    </div>
  );
}

export default function CreateNoteDialog(props: CreateNoteDialogProps) {
  const { isOpen, highlightedText } = props;
  const { t } = useTranslation();
  const form = useNewNoteForm(isOpen, highlightedText);
  const [busy, setBusy] = useState(false);
  const { categories, tags } = useCategoriesAndTags({
    answers: "each",
    reloadKey: highlightedText,
    enabled: isOpen,
  });
  const titleField = useRef<HTMLInputElement>(null);

  // The title field takes the focus when the dialog is shown (the overlay gives it back when it
  // closes); its effect runs after the overlay's, which focuses the panel.
  useEffect(() => {
    if (isOpen) titleField.current?.focus();
  }, [isOpen]);

  if (!isOpen) return null;

  const clearAndClose = () => {
    form.clear();
    props.onClose();
  };

  const save = async () => {
    if (form.fields.title.trim() === "") {
      window.alert(`${t("notes.createNote")}: ${t("common.error")}`);
      return;
    }
    const request = createNoteRequest({
      ...form.fields,
      highlightedText,
      bookId: props.bookId,
      chapterIndex: props.chapterIndex,
    });
    setBusy(true);
    try {
      await createNote(request);
    } catch (error) {
      console.error(t("errors.saveFailed"), error);
      window.alert(t("errors.saveFailed"));
      return;
    } finally {
      setBusy(false);
    }
    props.onSuccess();
    clearAndClose();
  };

  // The side room keeps the panel clear of the floating theme button, drawn over every dialog.
  return (
    <ModalOverlay
      label={t("notes.createNote")}
      overlayClassName="z-40 p-4 sm:px-24"
      panelClassName="flex max-h-[90vh] w-full max-w-2xl flex-col rounded-xl bg-white"
    >
      <div className="flex shrink-0 items-center justify-between border-b border-gray-200 px-6 py-4">
        <h2 className="text-lg font-semibold text-gray-900">{t("notes.createNote")}</h2>
        <CloseButton onClick={clearAndClose} tone="light" />
      </div>
      <div className="min-h-0 flex-1 space-y-4 overflow-y-auto px-6 py-4">
        {highlightedText ? (
          <blockquote className="max-h-48 overflow-y-auto rounded-r border-l-4 border-yellow-400 bg-yellow-50 px-3 py-2 text-sm italic text-gray-700">
            <LongText text={`"${highlightedText}"`} />
          </blockquote>
        ) : null}
        <NewNoteFields
          fields={form.fields}
          onChange={form.change}
          categories={categories}
          tags={tags}
          titleRef={titleField}
        />
      </div>
      <DialogButtons busy={busy} onCancel={clearAndClose} onSave={() => void save()} />
    </ModalOverlay>
  );
}
