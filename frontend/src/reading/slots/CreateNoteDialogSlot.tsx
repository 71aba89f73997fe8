// The place of the create-note dialog, with the dialog's properties; until the dialog itself
// comes with the notes panels it shows its heading and closes.
import { useTranslation } from "react-i18next";
import CloseButton from "../../components/CloseButton";
import ModalOverlay from "../../components/ModalOverlay";

export interface CreateNoteDialogProps {
  isOpen: boolean;
  onClose: () => void;
  onSuccess: () => void;
  highlightedText: string;
  bookId: number;
  chapterIndex: number;
}

export default function CreateNoteDialogSlot(props: CreateNoteDialogProps) {
  const { t } = useTranslation();
  if (!props.isOpen) return null;
  return (
    <ModalOverlay
      label={t("notes.createNote")}
      overlayClassName="z-50 p-4"
      panelClassName="flex max-h-[90vh] w-full max-w-2xl flex-col rounded-lg bg-white"
    >
      <div className="flex items-center justify-between border-b border-gray-200 px-6 py-4">
        <h2 className="text-xl font-semibold text-gray-900">{t("notes.createNote")}</h2>
        <CloseButton onClick={props.onClose} colour="#6B7280" hoverBackground="#F3F4F6" />
      </div>
      {props.highlightedText ? (
        <p className="m-6 border-l-4 border-yellow-400 bg-yellow-50 p-3 italic text-gray-700">
          "{props.highlightedText}"
        </p>
      ) : null}
    </ModalOverlay>
  );
}
