// The note panel's editing: the edited fields, the edit flag, the save status, saving by hand
// and automatically 2 s after the last change. A fresh copy of the note being edited (handed
// over after each save) moves only the comparison baseline: edit mode, the fields being typed
// and the status stay, so no typed text is lost and "Saved" stays in view. Any other note
// resets everything, after the pending change of the note left is saved: a change not yet
// saved is sent when another note is shown, when the panel goes away (back to the library,
// reading mode) and when the page goes away (window close, reload).
import { useCallback, useEffect, useRef, useState, type RefObject } from "react";
import { onPageLeave } from "../core/pageLeave";
import { useTranslation } from "react-i18next";
import type { Note } from "../core/types";
import { useLatestGate } from "../core/useLatestGate";
import { updateNote } from "./api";
import { draftMatches, draftOf, sameDraft, updateRequestOf, type NoteDraft } from "./noteDraft";

export type SaveStatus = "idle" | "saving" | "saved" | "error";

export const AUTOSAVE_DELAY_MS = 2000;
export const SAVED_SHOWN_MS = 3000;

const EMPTY_DRAFT: NoteDraft = { title: "", content: "", categoryId: null, tagIds: [] };

interface EditorState {
  editing: boolean;
  baseline: Note | null;
  draft: NoteDraft;
}

type Send = (noteId: number, draft: NoteDraft) => Promise<boolean>;

/** Sends the change not yet saved, if any; a draft without a title cannot be saved. */
async function flushPending(
  latest: RefObject<EditorState>,
  lastSent: RefObject<NoteDraft | null>,
  send: RefObject<Send>,
): Promise<void> {
  const { editing, baseline, draft } = latest.current;
  if (!editing || !baseline || draftMatches(draft, baseline) || draft.title.trim() === "") return;
  if (lastSent.current !== null && sameDraft(lastSent.current, draft)) return;
  await send.current(baseline.id, draft);
}

/** Flushes when the note shown changes, when the panel goes away and when the page does. */
function useFlushOnLeave(
  latest: RefObject<EditorState>,
  lastSent: RefObject<NoteDraft | null>,
  shownNoteId: number | null,
  send: Send,
) {
  const sendRef = useRef(send);
  useEffect(() => {
    sendRef.current = send;
  });
  useEffect(
    () => () => void flushPending(latest, lastSent, sendRef),
    [shownNoteId, latest, lastSent],
  );
  useEffect(() => onPageLeave(() => flushPending(latest, lastSent, sendRef)), [latest, lastSent]);
}

export function useNoteEditor(note: Note | null, onUpdate: () => void) {
  const { t } = useTranslation();
  const [baseline, setBaseline] = useState<Note | null>(note);
  const [editing, setEditing] = useState(false);
  const [draft, setDraft] = useState<NoteDraft>(note ? draftOf(note) : EMPTY_DRAFT);
  const [status, setStatus] = useState<SaveStatus>("idle");

  // A new note prop: a fresh copy of the note in edit mode moves the baseline only; any other
  // note is loaded into the fields; no note keeps everything as it was.
  if (note !== baseline) {
    const freshCopy = editing && baseline !== null && note !== null && note.id === baseline.id;
    setBaseline(note);
    if (note && !freshCopy) {
      setDraft(draftOf(note));
      setEditing(false);
      setStatus("idle");
    }
  }

  const saves = useLatestGate();
  const shownId = useRef<number | null>(note?.id ?? null);
  const onUpdateRef = useRef(onUpdate);
  const autosaveTimer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  const idleTimer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  // The committed state, read by the flush: when the note changes, the cleanup below runs
  // before this is brought up to date, so it still holds the note being left.
  const latest = useRef<EditorState>({ editing, baseline, draft });
  const lastSent = useRef<NoteDraft | null>(null);
  useEffect(() => {
    shownId.current = baseline?.id ?? null;
    onUpdateRef.current = onUpdate;
    latest.current = { editing, baseline, draft };
  });
  useEffect(() => () => clearTimeout(idleTimer.current), []);

  /** Sends the draft; answers whether it was saved. Status only for the latest save of the
   *  note still shown. */
  const save = useCallback(
    async (noteId: number, sent: NoteDraft, failureText: string): Promise<boolean> => {
      const isCurrent = saves.begin();
      const stillShown = () => isCurrent() && shownId.current === noteId;
      clearTimeout(idleTimer.current);
      setStatus("saving");
      lastSent.current = sent;
      try {
        await updateNote(updateRequestOf(noteId, sent));
      } catch (error) {
        console.error(t(failureText), error);
        if (lastSent.current === sent) lastSent.current = null;
        if (stillShown()) setStatus("error");
        return false;
      }
      if (stillShown()) {
        setStatus("saved");
        idleTimer.current = setTimeout(() => setStatus("idle"), SAVED_SHOWN_MS);
      }
      onUpdateRef.current();
      return true;
    },
    [saves, t],
  );

  // Autosave: armed while the draft differs from the baseline; every change re-arms it.
  useEffect(() => {
    if (!editing || !baseline || draftMatches(draft, baseline)) return;
    const noteId = baseline.id;
    autosaveTimer.current = setTimeout(() => {
      if (draft.title.trim() === "") return;
      void save(noteId, draft, "notes.saveFailed");
    }, AUTOSAVE_DELAY_MS);
    return () => clearTimeout(autosaveTimer.current);
  }, [editing, baseline, draft, save]);

  useFlushOnLeave(latest, lastSent, baseline?.id ?? null, (noteId, draft) => {
    clearTimeout(autosaveTimer.current);
    return save(noteId, draft, "notes.saveFailed");
  });

  /** A change typed or picked by the user; back to the note's values means nothing to save. */
  const change = useCallback(
    (next: Partial<NoteDraft>) => {
      const updated = { ...draft, ...next };
      setDraft(updated);
      if (baseline && draftMatches(updated, baseline)) setStatus("idle");
    },
    [baseline, draft],
  );

  const startEditing = useCallback(() => {
    setEditing(true);
    if (baseline && draftMatches(draft, baseline)) setStatus("idle");
  }, [baseline, draft]);

  const cancel = useCallback(() => {
    setEditing(false);
    if (baseline) setDraft(draftOf(baseline));
  }, [baseline]);

  const saveByHand = useCallback(async () => {
    if (!baseline) return;
    if (draft.title.trim() === "") {
      window.alert(t("notes.titleRequired"));
      return;
    }
    clearTimeout(autosaveTimer.current);
    const noteId = baseline.id;
    if (await save(noteId, draft, "notes.updateFailed")) {
      if (shownId.current === noteId) setEditing(false);
    } else {
      window.alert(t("notes.updateFailed"));
    }
  }, [baseline, draft, save, t]);

  return { editing, draft, status, change, startEditing, cancel, saveByHand };
}
