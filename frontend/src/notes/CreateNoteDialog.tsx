// The form for a new note, blank or about the passage selected in the chapter, attached to the
// book being read and the chapter on screen. Loads the categories and tags each time it opens.
// Only its own buttons close it.
import { useEffect, useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import CloseButton from "../components/CloseButton";
import ModalOverlay from "../components/ModalOverlay";
import { createNote } from "./api";
import { createNoteRequest, titleFromPassage } from "./createNoteRequest";
import LongText from "./LongText";
import { useCategoriesAndTags } from "./useCategoriesAndTags";

interface CreateNoteDialogProps {
  isOpen: boolean;
  onClose: () => void;
  onSuccess: () => void;
  highlightedText: string;
  bookId?: number | null;
  chapterIndex?: number | null;
}

const LABEL = "mb-1 block text-sm font-medium text-gray-700";
const FIELD =
  "w-full rounded-lg border border-gray-300 bg-white px-3 py-2 text-sm text-gray-900 outline-none focus:border-indigo-500 focus:ring-1 focus:ring-indigo-500";

export default function CreateNoteDialog(props: CreateNoteDialogProps) {
  const { isOpen, highlightedText } = props;
  const { t } = useTranslation();
  const [title, setTitle] = useState("");
  const [content, setContent] = useState("");
  const [categoryId, setCategoryId] = useState<number | null>(null);
  const [tagIds, setTagIds] = useState<number[]>([]);
  const [busy, setBusy] = useState(false);
  const { categories, tags } = useCategoriesAndTags({
    answers: "each",
    reloadKey: highlightedText,
    enabled: isOpen,
  });
  const titleField = useRef<HTMLInputElement>(null);

  // Each opening, and each new passage while open, starts the title from the passage.
  const [openedFor, setOpenedFor] = useState<string | null>(null);
  if (isOpen && openedFor !== highlightedText) {
    setOpenedFor(highlightedText);
    if (highlightedText) {
      setTitle(titleFromPassage(highlightedText));
      setContent("");
    }
  } else if (!isOpen && openedFor !== null) {
    setOpenedFor(null);
  }

  // The title field takes the focus when the dialog is shown (the overlay gives it back when it
  // closes); its effect runs after the overlay's, which focuses the panel.
  useEffect(() => {
    if (isOpen) titleField.current?.focus();
  }, [isOpen]);

  if (!isOpen) return null;

  const clearAndClose = () => {
    setTitle("");
    setContent("");
    setCategoryId(null);
    setTagIds([]);
    props.onClose();
  };

  const save = async () => {
    if (title.trim() === "") {
      window.alert(`${t("notes.createNote")}: ${t("common.error")}`);
      return;
    }
    const request = createNoteRequest({
      title,
      content,
      categoryId,
      tagIds,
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

  const toggleTag = (id: number) =>
    setTagIds((chosen) =>
      chosen.includes(id) ? chosen.filter((tagId) => tagId !== id) : [...chosen, id],
    );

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
        <label className="block">
          <span className={LABEL}>
            {t("notes.title")} <span className="text-red-500">*</span>
          </span>
          <input
            ref={titleField}
            type="text"
            value={title}
            onChange={(event) => setTitle(event.target.value)}
            placeholder={t("notes.createNote")}
            className={FIELD}
          />
        </label>
        <label className="block">
          <span className={LABEL}>{t("notes.contentLabel")}</span>
          <textarea
            rows={6}
            value={content}
            onChange={(event) => setContent(event.target.value)}
            placeholder={t("notes.createNote")}
            className={`${FIELD} resize-y`}
          />
        </label>
        <label className="block">
          <span className={LABEL}>{t("notes.category")}</span>
          <select
            value={categoryId ?? ""}
            onChange={(event) =>
              setCategoryId(event.target.value === "" ? null : Number(event.target.value))
            }
            className={FIELD}
          >
            <option value="">{t("notes.category")}</option>
            {categories.map((category) => (
              <option key={category.id} value={category.id}>
                {category.name}
              </option>
            ))}
          </select>
        </label>
        <div>
          <span className={LABEL}>{t("notes.tags")}</span>
          <div className="flex flex-wrap gap-2">
            {tags.map((tag) => {
              const chosen = tagIds.includes(tag.id);
              return (
                <button
                  key={tag.id}
                  type="button"
                  aria-pressed={chosen}
                  onClick={() => toggleTag(tag.id)}
                  className={`max-w-full break-words text-left rounded-lg px-3 py-1 text-sm transition-colors ${
                    chosen
                      ? "bg-indigo-600 text-white"
                      : "bg-gray-100 text-gray-700 hover:bg-gray-200"
                  }`}
                >
                  #{tag.name}
                </button>
              );
            })}
          </div>
        </div>
      </div>
      <div className="flex shrink-0 justify-end gap-3 border-t border-gray-200 px-6 py-4">
        <button
          type="button"
          onClick={clearAndClose}
          className="rounded-lg bg-gray-100 px-4 py-2 text-sm font-medium text-gray-700 transition-colors hover:bg-gray-200"
        >
          {t("common.cancel")}
        </button>
        <button
          type="button"
          onClick={() => void save()}
          disabled={busy}
          className="rounded-lg bg-indigo-600 px-4 py-2 text-sm font-medium text-white transition-colors hover:bg-indigo-700 disabled:opacity-50"
        >
          {t("common.save")}
        </button>
      </div>
    </ModalOverlay>
  );
}
