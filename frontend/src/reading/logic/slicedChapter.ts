// A long chapter (tens of thousands of elements) built into the page in slices of a few
// milliseconds, the page's thread handed back between them, so the page keeps answering:
//   1. its markup is parsed into an inert document piece by piece (InertParse); the first
//      piece, closed as it stands, sanitised and marked, shows at once as a preview;
//   2. the parsed chapter is taken over piece by piece, each piece sanitised, added to the
//      page and marked; once the pieces hold the preview's text, they take its place.
// Sanitised and marked piece by piece, the chapter comes out as the whole markup would,
// sanitised and marked at once (every mark lies inside one text node).
//
// An element the builder goes into (one too large for a piece) is never the last element of
// its parent while it fills when more elements come after it: an empty placeholder follows it
// until the parent's last element is in place. The engine styles again the whole of an element
// that stops or starts being the last of its parent (':last-child' rules), so a sibling added
// after a filled element would cost as much as the whole chapter at once.
//
// A new list of notes marks the chapter again, in slices too: each text node of the book whose
// marks it changes (markUpdate) is put back as it was and marked anew.
import { InertParse } from "./inertParse";
import { remarkTexts, textsToRemark, type PlacedText } from "./markUpdate";
import { NoteMarker, markableTexts, type MarkedNote } from "./noteMarks";
import { sanitizeBookNodes } from "./sanitizeChapter";
import { RAW_TEXT_ELEMENTS } from "./selfClosedRawText";

/** From this many elements on, a chapter is built in slices. */
export const LONG_CHAPTER_ELEMENTS = 8000;
// The page time one slice may take, and the elements sanitised and added in one piece: as
// many as the last pieces show fit in a slice, within these bounds.
const SLICE_MS = 12;
const MIN_PIECE_ELEMENTS = 64;
export const MAX_PIECE_ELEMENTS = 2000;
// Markup parsed in one piece (UTF-16 units), and the first piece, shown as the preview.
const PARSE_UNITS = 32 * 1024;
const PREVIEW_UNITS = 16 * 1024;
// Text nodes marked again in one piece.
const REMARK_TEXTS = 2000;

/** The attribute a chapter body carries while it is being built. */
export const BUILDING_ATTRIBUTE = "data-chapter-building";
/** Sent (bubbling) from the chapter body after every slice that added to it. */
export const CHAPTER_GREW_EVENT = "quillspire-chapter-grew";
/** Sent (bubbling) from the chapter body once it is whole and marked. */
export const CHAPTER_BUILT_EVENT = "quillspire-chapter-built";

/** Whether markup holds at least LONG_CHAPTER_ELEMENTS start tags (counted up to there). */
export function isLongChapter(markup: string): boolean {
  let tags = 0;
  for (let at = markup.indexOf("<"); at !== -1; at = markup.indexOf("<", at + 1)) {
    const next = markup.charCodeAt(at + 1) | 0x20;
    if (next >= 0x61 && next <= 0x7a && ++tags >= LONG_CHAPTER_ELEMENTS) return true;
  }
  return false;
}

/** Runs `work` soon, after the page has had its turn; answers a cancel. */
export type Scheduler = (work: () => void) => () => void;

// A message to ourselves: the next task, without the clamping of nested timers; the page
// still draws and handles input between two.
const nextTask: Scheduler = (work) => {
  const channel = new MessageChannel();
  channel.port1.onmessage = () => {
    channel.port1.close();
    work();
  };
  channel.port2.postMessage(null);
  return () => channel.port1.close();
};

const HTML_NAMESPACE = "http://www.w3.org/1999/xhtml";
// Never taken apart: forms (whose controls' names can stand for their own properties until
// sanitised), elements whose content is not ordinary markup, and templates.
const WHOLE_ELEMENTS = new Set(["form", "template", "select", "plaintext", ...RAW_TEXT_ELEMENTS]);

// Read through the prototypes: unsanitised nodes may carry names that hide their properties
// (a form's controls stand for its properties).
const getter = (proto: object, name: string) =>
  // eslint-disable-next-line @typescript-eslint/unbound-method -- taken alone, called with .call
  Object.getOwnPropertyDescriptor(proto, name)!.get! as (this: Node) => unknown;
const method = (proto: object, name: string): unknown =>
  Object.getOwnPropertyDescriptor(proto, name)!.value;
const childNodesOf = getter(Node.prototype, "childNodes") as (this: Node) => NodeListOf<Node>;
const nodeTypeOf = getter(Node.prototype, "nodeType") as (this: Node) => number;
const localNameOf = getter(Element.prototype, "localName") as (this: Node) => string;
const namespaceOf = getter(Element.prototype, "namespaceURI") as (this: Node) => string | null;
const elementsUnder = method(Element.prototype, "getElementsByTagName") as (
  this: Element,
  name: string,
) => HTMLCollectionOf<Element>;
const cloneNode = method(Node.prototype, "cloneNode") as (this: Node, deep?: boolean) => Node;
const textLength = (node: Node) => node.textContent?.length ?? 0;

function elementCount(node: Node): number {
  if (nodeTypeOf.call(node) !== Node.ELEMENT_NODE) return 0;
  return 1 + elementsUnder.call(node as Element, "*").length;
}

interface Level {
  children: Node[];
  next: number;
  live: ParentNode;
  // What this level's next nodes go before: the placeholder that keeps an element gone into
  // from being its parent's last while elements are still to come; null for the end.
  placeholder: Element | null;
}

export class SlicedChapter {
  private readonly parse: InertParse;
  private levels: Level[] = [];
  // Every text node of the book that may hold marks, with what marking made of it.
  private readonly texts: PlacedText[] = [];
  private notes: readonly MarkedNote[];
  private markTitle: string;
  private marker: NoteMarker | null;
  // The texts to be marked again for new notes (indexes into `texts`), those before
  // `remarkNext` done.
  private remarkQueue: number[] = [];
  private remarkNext = 0;
  // While a preview is shown: the pieces gathered to take its place, and how much text they
  // must hold to cover it.
  private staging: DocumentFragment | null = null;
  private previewText = 0;
  private stagedText = 0;
  private pieceElements = 100;
  private cancelNext: (() => void) | null = null;
  private readonly started = performance.now();

  constructor(
    private readonly target: HTMLElement,
    markup: string,
    notes: readonly MarkedNote[],
    markTitle: string,
    private readonly schedule: Scheduler = nextTask,
  ) {
    this.notes = notes;
    this.markTitle = markTitle;
    this.marker = NoteMarker.create(notes, markTitle);
    target.setAttribute(BUILDING_ATTRIBUTE, "");
    this.parse = new InertParse(markup);
    this.parse.step(PREVIEW_UNITS);
    if (this.parse.done) this.startBuilding();
    else this.showPreview();
    this.slice();
  }

  /** Whether the whole chapter is in the page, marked for the current notes. */
  get built(): boolean {
    return (
      this.parse.done && this.levels.length === 0 && this.remarkNext >= this.remarkQueue.length
    );
  }

  /** Marks the chapter for a new list of notes: what is built so far, where they differ, in slices. */
  setNotes(notes: readonly MarkedNote[], markTitle: string): void {
    // Texts still waiting to be marked again for the notes before are marked for these.
    const waiting = this.remarkQueue.slice(this.remarkNext);
    const changed = textsToRemark(
      this.texts,
      { notes: this.notes, markTitle: this.markTitle },
      { notes, markTitle },
    );
    this.notes = notes;
    this.markTitle = markTitle;
    this.marker = NoteMarker.create(notes, markTitle);
    this.remarkQueue = [...new Set([...waiting, ...changed])].sort((a, b) => a - b);
    this.remarkNext = 0;
    if (this.remarkQueue.length === 0) return;
    if (this.cancelNext || this.built) return;
    this.target.setAttribute(BUILDING_ATTRIBUTE, "");
    this.cancelNext = this.schedule(this.slice);
  }

  /** Stops the work; the chapter stays as far as it got. */
  cancel(): void {
    this.cancelNext?.();
    this.cancelNext = null;
    for (const level of this.levels) level.placeholder?.remove();
    this.levels = [];
    this.remarkNext = this.remarkQueue.length;
    this.target.removeAttribute(BUILDING_ATTRIBUTE);
  }

  private slice = (): void => {
    this.cancelNext = null;
    const deadline = performance.now() + SLICE_MS;
    while (!this.built && performance.now() < deadline) {
      if (!this.parse.done) {
        this.parse.step(PARSE_UNITS);
        if (this.parse.done) this.startBuilding();
      } else if (this.remarkNext < this.remarkQueue.length) {
        this.remarkPiece();
      } else {
        this.buildPiece();
      }
    }
    if (this.staging && (this.stagedText >= this.previewText || this.built)) {
      this.target.replaceChildren(this.staging);
      if (this.levels.length > 0) this.levels[0].live = this.target;
      this.staging = null;
    }
    this.target.dispatchEvent(new Event(CHAPTER_GREW_EVENT, { bubbles: true }));
    if (!this.built) {
      this.cancelNext = this.schedule(this.slice);
      return;
    }
    this.target.removeAttribute(BUILDING_ATTRIBUTE);
    performance.measure?.("quillspire:chapter-built", {
      start: this.started,
      detail: { notes: this.notes.length, texts: this.texts.length },
    });
    this.target.dispatchEvent(new Event(CHAPTER_BUILT_EVENT, { bubbles: true }));
  };

  /** The chapter's start as parsed so far, closed where it stands, until the whole is built. */
  private showPreview(): void {
    const preview = sanitizeBookNodes(this.parse.document.body);
    const texts = preview.flatMap((node) => markableTexts(node));
    this.marker?.mark(texts);
    this.target.append(...preview);
    this.previewText = textLength(this.target);
    this.staging = this.target.ownerDocument.createDocumentFragment();
  }

  private startBuilding(): void {
    const body = this.parse.document.body;
    const live = this.staging ?? this.target;
    this.levels = body
      ? [{ children: [...childNodesOf.call(body)], next: 0, live, placeholder: null }]
      : [];
  }

  /** Takes over the next piece of the chapter (about `pieceElements` elements), in order. */
  private buildPiece(): void {
    const level = this.levels[this.levels.length - 1];
    if (level.next >= level.children.length) {
      level.placeholder?.remove();
      this.levels.pop();
      return;
    }
    const first = level.children[level.next];
    const size = elementCount(first);
    if (size > this.pieceElements && this.enter(first, level)) return;
    const started = performance.now();
    // Siblings together, up to the size of a piece.
    const wrapper = this.parse.document.createElement("div");
    let taken = 0;
    while (level.next < level.children.length) {
      const node = level.children[level.next];
      const count = node === first ? size : elementCount(node);
      if (taken > 0 && taken + count > this.pieceElements) break;
      wrapper.appendChild(node);
      taken += count + 1;
      level.next++;
    }
    const added = sanitizeBookNodes(wrapper);
    place(level, added);
    this.markAdded(added);
    const perElement = (performance.now() - started) / taken;
    const fits = perElement > 0 ? SLICE_MS / 2 / perElement : MAX_PIECE_ELEMENTS;
    this.pieceElements = Math.round(
      Math.min(MAX_PIECE_ELEMENTS, Math.max(MIN_PIECE_ELEMENTS, fits)),
    );
    if (this.staging) this.stagedText += added.reduce((sum, node) => sum + textLength(node), 0);
  }

  /** Goes into a large element, once the element itself (sanitised alone) is in the page. */
  private enter(node: Node, level: Level): boolean {
    if (namespaceOf.call(node) !== HTML_NAMESPACE || WHOLE_ELEMENTS.has(localNameOf.call(node))) {
      return false;
    }
    const wrapper = this.parse.document.createElement("div");
    wrapper.appendChild(cloneNode.call(node, false));
    const sanitized = sanitizeBookNodes(wrapper);
    const shell = sanitized[0] as Element | undefined;
    // An element that would not stay as it is, is taken with its content.
    if (sanitized.length !== 1 || shell?.localName !== localNameOf.call(node)) return false;
    level.next++;
    place(level, [shell]);
    if (level.placeholder === null && elementAhead(level)) {
      level.placeholder = shell.ownerDocument.createElement("template");
      shell.after(level.placeholder);
    }
    this.levels.push({
      children: [...childNodesOf.call(node)],
      next: 0,
      live: shell,
      placeholder: null,
    });
    return true;
  }

  private markAdded(added: Node[]): void {
    const texts: Text[] = [];
    for (const node of added) texts.push(...markableTexts(node));
    const placed = this.marker?.mark(texts);
    texts.forEach((text, index) => {
      const where = placed?.[index] ?? { first: text, last: text };
      this.texts.push({ first: where.first, last: where.last, original: text.data });
    });
  }

  /** Puts the next texts back as the book has them and marks them for the current notes. */
  private remarkPiece(): void {
    const indexes = this.remarkQueue.slice(this.remarkNext, this.remarkNext + REMARK_TEXTS);
    remarkTexts(this.texts, indexes, this.marker);
    this.remarkNext += indexes.length;
  }
}

/**
 * Adds nodes at the level's place; once no element of the level is left to come, its
 * placeholder goes (the level's last element is then the one just added, not yet filled).
 */
function place(level: Level, nodes: Node[]): void {
  if (level.placeholder) level.placeholder.before(...nodes);
  else level.live.append(...nodes);
  if (!level.placeholder || elementAhead(level)) return;
  level.placeholder.remove();
  level.placeholder = null;
}

/** Whether an element of the level is still to come. */
function elementAhead(level: Level): boolean {
  for (let index = level.next; index < level.children.length; index++) {
    if (nodeTypeOf.call(level.children[index]) === Node.ELEMENT_NODE) return true;
  }
  return false;
}
