// The note marks of a chapter: the chapter's markup, sanitised, with every occurrence of each
// note's passage wrapped in a mark carrying the note's id.
//
// The marks are those of a search over the chapter's text, note by note, longest passage
// first: a passage is sought in the text between tags (never inside a tag, never across one),
// case-sensitively, both the passage and the text in one normal form (character references
// decoded; every run of white space, the no-break space included, as one space); matches of
// one note do not overlap; a note is sought in the text that already holds the marks of the
// longer notes, so a shorter passage inside a longer mark gets its own mark nested in it, and
// one that would cross a mark's edge gets none there.
//
// All notes are sought in one pass over the chapter's text, and the rules above then decide
// which occurrences become marks, text node by text node (so any set of text nodes can be
// marked on its own: a long chapter is marked piece by piece, `NoteMarker`). Text in SVG or
// MathML, or where markup would stand as text, gets no marks. The book's markup is sanitised
// once per chapter; the marks are elements of our own around its text, added to that tree.
import { compilePatterns, type PatternSet } from "./multiPatternSearch";
import { sanitizeBookMarkup } from "./sanitizeChapter";
import { RAW_TEXT_ELEMENTS } from "./selfClosedRawText";

/** The fields of a note that its marks use. */
export interface MarkedNote {
  id: number;
  highlighted_text: string | null;
  annotation_type: string | null;
}

// The highlight's pale yellow takes a dark text, so a highlight stays readable in the dark
// reader theme too (its light text would vanish on it).
export const HIGHLIGHT_CLASSES =
  "text-highlight bg-yellow-200 text-yellow-950 dark:bg-yellow-800/50 dark:text-inherit px-0.5 rounded cursor-pointer transition-colors duration-200";
export const UNDERLINE_CLASSES =
  "text-underline underline decoration-2 decoration-blue-500/50 dark:decoration-blue-400/50 cursor-pointer transition-all duration-200";

/** A note without a type is a highlight; any type but "highlight" is drawn as an underline. */
export function markClasses(annotationType: string | null | undefined): string {
  return annotationType == null || annotationType === "highlight"
    ? HIGHLIGHT_CLASSES
    : UNDERLINE_CLASSES;
}

/**
 * The chapter's markup as shown: sanitised, with the notes' marks (Markdown as it is). Leaves
 * a user-timing entry "quillspire:chapter-marks", which the reading benchmark reads.
 */
export function decorateChapterHtml(
  content: string,
  renderMode: string,
  notes: readonly MarkedNote[],
  markTitle: string,
): string {
  const started = performance.now();
  const html = decorate(content, renderMode, notes, markTitle);
  performance.measure?.("quillspire:chapter-marks", {
    start: started,
    detail: { notes: notes.length, length: content.length },
  });
  return html;
}

function decorate(
  content: string,
  renderMode: string,
  notes: readonly MarkedNote[],
  markTitle: string,
): string {
  if (renderMode === "markdown") return content;
  const sanitized = sanitizedChapter(content);
  const marker = NoteMarker.create(notes, markTitle);
  if (!marker) return sanitized.innerHTML;
  const body = sanitized.cloneNode(true) as HTMLElement;
  marker.mark(markableTexts(body));
  return body.innerHTML;
}

// The chapter on display, sanitised once: a change of its notes marks a copy.
let lastSanitized: { content: string; body: HTMLElement; markup: string | null } | null = null;

function sanitizedChapter(content: string): HTMLElement {
  if (lastSanitized?.content !== content) {
    lastSanitized = { content, body: sanitizeBookMarkup(content), markup: null };
  }
  return lastSanitized.body;
}

/** The chapter's markup sanitised, without marks (kept for the chapter last asked for). */
export function sanitizedMarkup(content: string): string {
  const body = sanitizedChapter(content);
  lastSanitized!.markup ??= body.innerHTML;
  return lastSanitized!.markup;
}

// Both sides are compared in one normal form: the text as shown (character references
// decoded) with every run of white space, the no-break space included, as one space.
const WHITESPACE = /\s/;
const WHITESPACE_RUN =
  /\s{2}|[\t\n\v\f\r\u00a0\u1680\u2000-\u200a\u2028\u2029\u202f\u205f\u3000\ufeff]/;
const SINGLE_WHITESPACE = /\s/g;
// Between two text nodes in the searched text: a noncharacter, which no passage holds.
const SEPARATOR = "\uffff";
// Text here is written out unescaped, or stands where a mark would show as text.
const UNMARKED_PARENTS = new Set([...RAW_TEXT_ELEMENTS, "plaintext", "option"]);

/**
 * One text node in the searched text: its text with whitespace runs as one space. `map` is
 * null when each searched unit is the node's unit at the same offset.
 */
interface Segment {
  node: Text;
  start: number;
  map: { rawStart: number[]; rawEnd: number[] } | null;
}

function searchForm(text: string): { form: string; map: Segment["map"] } {
  if (!WHITESPACE_RUN.test(text)) return { form: text.replace(SINGLE_WHITESPACE, " "), map: null };
  const rawStart: number[] = [];
  const rawEnd: number[] = [];
  let form = "";
  for (let i = 0; i < text.length;) {
    let end = i + 1;
    if (WHITESPACE.test(text[i])) {
      while (end < text.length && WHITESPACE.test(text[end])) end++;
      form += " ";
    } else {
      form += text[i];
    }
    rawStart.push(i);
    rawEnd.push(end);
    i = end;
  }
  return { form, map: { rawStart, rawEnd } };
}

let referenceDecoder: HTMLTextAreaElement | null = null;

/** A stored passage in the normal form: references such as &amp;nbsp; decoded, white space folded. */
export function passageForm(passage: string): string {
  let text = passage;
  if (text.includes("&")) {
    // A textarea's content is parsed as text with references: no element is ever made.
    referenceDecoder ??= document.createElement("textarea");
    referenceDecoder.innerHTML = text;
    text = referenceDecoder.value;
  }
  return text.replace(/\s+/g, " ");
}

/** A text node's data in the form its passages are sought in (`textsHoldingPassages`). */
export function searchedText(text: string): string {
  return searchForm(text).form;
}

/**
 * The indexes of the texts (each a text node's data as the book has it, in `searchedText`'s
 * form) where a passage of one of these notes is sought by the marks, in order: their marks
 * are the only ones these notes can change.
 */
export function textsHoldingPassages(
  forms: readonly string[],
  notes: readonly MarkedNote[],
): number[] {
  const patterns = [
    ...new Set(
      notes
        .filter((note) => note.highlighted_text)
        .map((note) => passageForm(note.highlighted_text!))
        .filter((pattern) => !pattern.includes(SEPARATOR)),
    ),
  ];
  if (patterns.length === 0) return [];
  const starts: number[] = [];
  let length = 0;
  for (const form of forms) {
    starts.push(length);
    length += form.length + 1;
  }
  const holding: number[] = [];
  let segment = 0;
  for (const { start } of compilePatterns(patterns).findAll(forms.join(SEPARATOR))) {
    while (segment + 1 < starts.length && starts[segment + 1] <= start) segment++;
    if (holding[holding.length - 1] !== segment) holding.push(segment);
  }
  return holding;
}

interface Candidate {
  rank: number;
  start: number;
  end: number;
}

interface Mark {
  rank: number;
  start: number;
  end: number;
}

/** Where a text node of the chapter stands once marked: the nodes that replaced it. */
export interface MarkedText {
  first: Node;
  last: Node;
}

const HTML_NAMESPACE = "http://www.w3.org/1999/xhtml";

/** Whether marks may stand in this element (an HTML element whose text is shown as text). */
function allowsMarks(parent: Element | null): boolean {
  return (
    parent !== null &&
    parent.namespaceURI === HTML_NAMESPACE &&
    !UNMARKED_PARENTS.has(parent.localName.toLowerCase())
  );
}

/** The text nodes under `root` (or `root` itself) that marks may go into, in document order. */
export function markableTexts(root: Node): Text[] {
  const texts: Text[] = [];
  if (root.nodeType === Node.TEXT_NODE) {
    const text = root as Text;
    if (text.data !== "" && allowsMarks(text.parentElement)) texts.push(text);
    return texts;
  }
  const walker = root.ownerDocument!.createTreeWalker(root, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    const text = node as Text;
    if (text.data !== "" && allowsMarks(text.parentElement)) texts.push(text);
  }
  return texts;
}

/** The marks of one list of notes, for any text nodes of the chapter. */
export class NoteMarker {
  private constructor(
    private readonly ordered: readonly MarkedNote[],
    private readonly patterns: readonly string[],
    private readonly ranksOf: readonly number[][],
    private readonly search: PatternSet,
    private readonly markTitle: string,
  ) {}

  /** Nothing when no note has a passage to mark. */
  static create(notes: readonly MarkedNote[], markTitle: string): NoteMarker | null {
    // Longest passage first; equal lengths keep the list's order (the sort is stable).
    const ordered = notes
      .filter((note) => note.highlighted_text)
      .sort((a, b) => b.highlighted_text!.length - a.highlighted_text!.length);
    const patterns: string[] = [];
    const patternOf = new Map<string, number>();
    const ranksOf: number[][] = [];
    ordered.forEach((note, rank) => {
      const pattern = passageForm(note.highlighted_text!);
      if (pattern.includes(SEPARATOR)) return;
      let index = patternOf.get(pattern);
      if (index === undefined) {
        index = patterns.length;
        patterns.push(pattern);
        patternOf.set(pattern, index);
        ranksOf.push([]);
      }
      ranksOf[index].push(rank);
    });
    if (patterns.length === 0) return null;
    return new NoteMarker(ordered, patterns, ranksOf, compilePatterns(patterns), markTitle);
  }

  /** Marks the passages in these text nodes; answers what each of them became. */
  mark(texts: readonly Text[]): MarkedText[] {
    // The searched text: every text node in search form, the separator between two.
    const segments: Segment[] = [];
    const forms: string[] = [];
    let length = 0;
    for (const text of texts) {
      const { form, map } = searchForm(text.data);
      segments.push({ node: text, start: length, map });
      forms.push(form);
      length += form.length + 1;
    }
    const searched = forms.join(SEPARATOR);

    // Occurrences come in the order of their starts; each lies within one segment.
    const candidates = new Map<number, Candidate[]>();
    let segment = 0;
    for (const { pattern, start } of this.search.findAll(searched)) {
      const end = start + this.patterns[pattern].length;
      while (segment + 1 < segments.length && segments[segment + 1].start <= start) segment++;
      let list = candidates.get(segment);
      if (!list) candidates.set(segment, (list = []));
      const offset = segments[segment].start;
      for (const rank of this.ranksOf[pattern]) {
        list.push({ rank, start: start - offset, end: end - offset });
      }
    }

    const marked: MarkedText[] = texts.map((text) => ({ first: text, last: text }));
    for (const [index, list] of candidates) {
      const marks = chooseMarks(segments[index], list);
      if (marks.length > 0) {
        marked[index] = replaceWithMarks(segments[index].node, marks, this.ordered, this.markTitle);
      }
    }
    return marked;
  }
}

/** The occurrences that the note-by-note search takes, in the node's own offsets. */
function chooseMarks(segment: Segment, list: Candidate[]): Mark[] {
  list.sort((a, b) => a.rank - b.rank || a.start - b.start);
  const edges: number[] = [];
  const marks: Mark[] = [];
  let rank = -1;
  let lastEnd = 0;
  for (const candidate of list) {
    if (candidate.rank !== rank) {
      rank = candidate.rank;
      lastEnd = 0;
    }
    if (candidate.start < lastEnd) continue;
    const map = segment.map;
    const start = map ? map.rawStart[candidate.start] : candidate.start;
    const end = map ? map.rawEnd[candidate.end - 1] : candidate.end;
    // A mark's edge inside the occurrence is a tag in the way.
    const at = lowerBound(edges, start + 1);
    if (at < edges.length && edges[at] < end) continue;
    marks.push({ rank: candidate.rank, start, end });
    edges.splice(lowerBound(edges, start), 0, start);
    edges.splice(lowerBound(edges, end), 0, end);
    lastEnd = candidate.end;
  }
  return marks;
}

function lowerBound(sorted: number[], value: number): number {
  let low = 0;
  let high = sorted.length;
  while (low < high) {
    const middle = (low + high) >> 1;
    if (sorted[middle] < value) low = middle + 1;
    else high = middle;
  }
  return low;
}

function replaceWithMarks(
  node: Text,
  marks: Mark[],
  ordered: readonly MarkedNote[],
  markTitle: string,
): MarkedText {
  const document = node.ownerDocument;
  const text = node.data;
  // Outer marks before the marks nested in them; of two on the same passage the earlier note
  // was marked first and so holds the other.
  marks.sort((a, b) => a.start - b.start || b.end - a.end || a.rank - b.rank);
  const fragment = document.createDocumentFragment();
  const open: Array<{ element: Node; end: number }> = [{ element: fragment, end: text.length }];
  let position = 0;
  const write = (parent: Node, until: number) => {
    if (until > position) parent.appendChild(document.createTextNode(text.slice(position, until)));
    position = Math.max(position, until);
  };
  for (const mark of marks) {
    while (open.length > 1 && open[open.length - 1].end <= mark.start) {
      const closing = open.pop()!;
      write(closing.element, closing.end);
    }
    const parent = open[open.length - 1].element;
    write(parent, mark.start);
    const note = ordered[mark.rank];
    const span = document.createElement("span");
    span.className = markClasses(note.annotation_type);
    span.setAttribute("data-note-id", String(note.id));
    span.setAttribute("title", markTitle);
    parent.appendChild(span);
    open.push({ element: span, end: mark.end });
  }
  while (open.length > 1) {
    const closing = open.pop()!;
    write(closing.element, closing.end);
  }
  write(fragment, text.length);
  const placed = { first: fragment.firstChild!, last: fragment.lastChild! };
  node.replaceWith(fragment);
  return placed;
}
