// Markup parsed into an inert document (nothing in it runs or loads) a piece at a time: the
// document's own parser is fed the text in pieces, keeping its state between them, so a long
// chapter's parse never holds the page's thread for long. Where the engine cannot write into
// such a document, or does not keep its parser's state between writes, the whole text is
// parsed at once.
import { closeSelfClosedRawText } from "./selfClosedRawText";

// A piece ends before a surrogate's second half, never between the two.
function pieceEnd(text: string, from: number, units: number): number {
  let end = Math.min(text.length, from + units);
  const last = text.charCodeAt(end - 1);
  if (end < text.length && last >= 0xd800 && last <= 0xdbff) end--;
  return end;
}

let streams: boolean | null = null;

/** Whether pieces written one after another parse as the whole text would. */
function writesStream(): boolean {
  if (streams === null) {
    try {
      const probe = new DOMParser().parseFromString("", "text/html");
      probe.open();
      probe.write("<p>a<b>b");
      probe.write("c</b>d");
      probe.close();
      streams = probe.body?.innerHTML === "<p>a<b>bc</b>d</p>";
    } catch {
      streams = false;
    }
  }
  return streams;
}

export class InertParse {
  readonly document: Document;
  private parsed = 0;
  private readonly markup: string;

  constructor(markup: string) {
    this.markup = closeSelfClosedRawText(markup);
    if (writesStream() && this.markup.length > 0) {
      this.document = new DOMParser().parseFromString("", "text/html");
      this.document.open();
    } else {
      this.document = new DOMParser().parseFromString(this.markup, "text/html");
      this.parsed = this.markup.length;
    }
  }

  get done(): boolean {
    return this.parsed >= this.markup.length;
  }

  /** How much of the markup has been parsed, in UTF-16 units. */
  get progress(): number {
    return this.parsed;
  }

  /** Parses about `units` more units of the markup; the last piece closes the document. */
  step(units: number): void {
    if (this.done) return;
    const end = pieceEnd(this.markup, this.parsed, units);
    this.document.write(this.markup.slice(this.parsed, end));
    this.parsed = end;
    if (this.done) this.document.close();
  }
}
