// The create-note dialog's state in the reading view: opened blank from the sidebar or about a
// passage from the selection toolbar; a note made there raises the note revision and shows a
// notice naming the passage.
import { useCallback, useState } from "react";
import { useTranslation } from "react-i18next";
import { cutWithEllipsis } from "../notes/textCut";

export function useNoteCreation(raiseRevision: () => void, showSuccess: (text: string) => void) {
  const { i18n } = useTranslation();
  const [createDialogOpen, setCreateDialogOpen] = useState(false);
  const [highlightedText, setHighlightedText] = useState("");

  const openCreateNote = useCallback((text: string) => {
    setHighlightedText(text);
    setCreateDialogOpen(true);
  }, []);
  const onCreateNote = useCallback(() => setCreateDialogOpen(true), []);
  const onCreateSuccess = useCallback(() => {
    raiseRevision();
    setCreateDialogOpen(false);
    showSuccess(
      highlightedText
        ? i18n.t("reader.noteCreatedWithText", { text: cutWithEllipsis(highlightedText, 30) })
        : i18n.t("reader.noteCreatedSuccess"),
    );
    setHighlightedText("");
  }, [highlightedText, raiseRevision, showSuccess, i18n]);
  const onCreateClose = useCallback(() => {
    setCreateDialogOpen(false);
    setHighlightedText("");
  }, []);

  return {
    createDialogOpen,
    highlightedText,
    openCreateNote,
    onCreateNote,
    onCreateSuccess,
    onCreateClose,
  };
}
