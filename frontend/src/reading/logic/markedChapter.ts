// A chapter of ordinary length in the page: its sanitised markup set as the chapter body's and
// marked there for its notes. A new list of notes marks again only the text nodes whose
// marks it changes (markUpdate), so a Highlight adds its mark where its passage stands and the
// rest of the chapter is left as it is: nothing parsed, styled or laid out again but there.
import { remarkTexts, textsToRemark, type PlacedText } from "./markUpdate";
import { NoteMarker, markableTexts, sanitizedMarkup, type MarkedNote } from "./noteMarks";

export class MarkedChapter {
  // Every text node of the book that may hold marks, with what marking made of it.
  private readonly texts: PlacedText[];
  private notes: readonly MarkedNote[];
  private markTitle: string;

  constructor(
    target: HTMLElement,
    private readonly content: string,
    notes: readonly MarkedNote[],
    markTitle: string,
  ) {
    const started = performance.now();
    this.notes = notes;
    this.markTitle = markTitle;
    // Parsed by the page itself, the quickest way in; the marks are then added in place.
    const markup = sanitizedMarkup(content);
    performance.measure?.("quillspire:chapter-sanitised", { start: started });
    const inserted = performance.now();
    target.innerHTML = markup;
    performance.measure?.("quillspire:chapter-inserted", { start: inserted });
    const texts = markableTexts(target);
    const originals = texts.map((text) => text.data);
    const placed = NoteMarker.create(notes, markTitle)?.mark(texts);
    this.texts = texts.map((text, index) => ({
      first: placed?.[index].first ?? text,
      last: placed?.[index].last ?? text,
      original: originals[index],
    }));
    this.measure(started);
  }

  /** Marks the chapter for a new list of notes, where it differs from the marks shown. */
  setNotes(notes: readonly MarkedNote[], markTitle: string): void {
    const started = performance.now();
    const indexes = textsToRemark(
      this.texts,
      { notes: this.notes, markTitle: this.markTitle },
      { notes, markTitle },
    );
    this.notes = notes;
    this.markTitle = markTitle;
    if (indexes.length === 0) return;
    remarkTexts(this.texts, indexes, NoteMarker.create(notes, markTitle));
    this.measure(started);
  }

  // The reading benchmark reads the marks' cost from this entry.
  private measure(started: number): void {
    performance.measure?.("quillspire:chapter-marks", {
      start: started,
      detail: { notes: this.notes.length, length: this.content.length },
    });
  }
}
