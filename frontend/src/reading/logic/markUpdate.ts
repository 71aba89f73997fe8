// What a new list of notes changes in a chapter already marked: the marks of a text node
// depend only on the notes whose passage occurs in it, and on their order among themselves. So
// a note added, removed or changed (its type, its passage) marks again just the text nodes that
// hold its passage; a new mark title, or notes that changed their order, mark every one.
import {
  searchedText,
  textsHoldingPassages,
  type MarkedNote,
  type MarkedText,
  type NoteMarker,
} from "./noteMarks";

/**
 * A text node of the book in the page: what marking made of it, its text as the book has it,
 * and that text in the form passages are sought in, once it has been needed.
 */
export type PlacedText = MarkedText & { original: string; searched?: string };

/** What decides a note's marks. */
const markKey = (note: MarkedNote) =>
  JSON.stringify([note.id, note.annotation_type, note.highlighted_text]);

/** The notes in the order the marks take them: longest passage first, else the list's order. */
function markOrder(notes: readonly MarkedNote[]): MarkedNote[] {
  return notes
    .filter((note) => note.highlighted_text)
    .sort((a, b) => b.highlighted_text!.length - a.highlighted_text!.length);
}

/** The texts (indexes into `texts`, in order) whose marks differ between the two lists. */
export function textsToRemark(
  texts: readonly PlacedText[],
  before: { notes: readonly MarkedNote[]; markTitle: string },
  after: { notes: readonly MarkedNote[]; markTitle: string },
): number[] {
  const all = () => texts.map((_, index) => index);
  if (before.markTitle !== after.markTitle) return all();
  const beforeKeys = new Set(before.notes.map(markKey));
  const afterKeys = new Set(after.notes.map(markKey));
  const changed = [
    ...before.notes.filter((note) => !afterKeys.has(markKey(note))),
    ...after.notes.filter((note) => !beforeKeys.has(markKey(note))),
  ];
  const kept = (notes: readonly MarkedNote[], others: Set<string>) =>
    markOrder(notes)
      .map(markKey)
      .filter((key) => others.has(key));
  const keptBefore = kept(before.notes, afterKeys);
  const keptAfter = kept(after.notes, beforeKeys);
  if (keptBefore.some((key, index) => key !== keptAfter[index])) return all();
  if (changed.length === 0) return [];
  return textsHoldingPassages(
    texts.map((text) => (text.searched ??= searchedText(text.original))),
    changed,
  );
}

/** The text node as the book has it, in place of what marking made of it. */
function restoreText(entry: PlacedText): Text {
  const { first, last } = entry;
  if (first === last && first.nodeType === Node.TEXT_NODE) return first as Text;
  const parent = first.parentNode!;
  const text = first.ownerDocument!.createTextNode(entry.original);
  parent.insertBefore(text, first);
  for (let node: Node | null = first; node;) {
    const next: Node | null = node === last ? null : node.nextSibling;
    parent.removeChild(node);
    node = next;
  }
  return text;
}

/** Puts these texts back as the book has them and marks them with `marker` (none: unmarked). */
export function remarkTexts(
  texts: PlacedText[],
  indexes: readonly number[],
  marker: NoteMarker | null,
): void {
  const restored = indexes.map((index) => restoreText(texts[index]));
  const placed = marker?.mark(restored);
  indexes.forEach((index, at) => {
    texts[index].first = placed?.[at].first ?? restored[at];
    texts[index].last = placed?.[at].last ?? restored[at];
  });
}
