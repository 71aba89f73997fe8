// The chapter sanitiser. A book's markup is outside input: scripts, event handlers and
// dangerous addresses go (DOMPurify's defaults), and so do style sheets and links to them, so
// a book cannot restyle the application, and every address that would make the web view load
// something from elsewhere (images, media, frames, fonts, backgrounds), so a book cannot tell
// anyone when and where it is read. Local addresses and data: images stay.
import DOMPurify, { type Config } from "dompurify";

const purifier = DOMPurify(window);

// Attributes whose address the web view fetches on its own.
const LOADING_ATTRIBUTES = ["src", "poster", "background", "lowsrc", "dynsrc", "data"];
// `href` loads on these SVG elements; on links it only navigates, which the view cancels.
const LOADING_HREF_ELEMENTS = new Set(["image", "use", "feimage", "script", "tref"]);
const CSS_ADDRESS = /url\(|image-set\(|image\(|\\/i;

/** True for an address that stays on the page's own origin or is an embedded image. */
export function isLocalAddress(address: string): boolean {
  const trimmed = address.trim();
  if (trimmed === "" || trimmed.startsWith("#")) return true;
  if (/^data:image\//i.test(trimmed)) return true;
  try {
    const url = new URL(trimmed, document.baseURI);
    // Compared by scheme and host: the origin of a custom scheme reads "null" for every host.
    return url.protocol === window.location.protocol && url.host === window.location.host;
  } catch {
    return false;
  }
}

function srcsetIsLocal(srcset: string): boolean {
  return srcset
    .split(",")
    .map((candidate) => candidate.trim().split(/\s+/)[0] ?? "")
    .every(isLocalAddress);
}

function cssAddresses(value: string): string[] {
  const found: string[] = [];
  const pattern =
    /url\(\s*(?:"([^"]*)"|'([^']*)'|([^)]*?))\s*\)|(?:image-set|image)\(\s*(?:"([^"]*)"|'([^']*)')/gi;
  for (let match = pattern.exec(value); match; match = pattern.exec(value)) {
    found.push(match[1] ?? match[2] ?? match[3] ?? match[4] ?? match[5] ?? "");
  }
  return found;
}

/** Drops the declarations of an inline style that name an address not of this page. */
function dropRemoteStyle(element: Element): void {
  const raw = element.getAttribute("style");
  if (raw === null || !CSS_ADDRESS.test(raw)) return;
  const style = (element as HTMLElement).style;
  if (!style) {
    element.removeAttribute("style");
    return;
  }
  // The style object has resolved escapes and shorthands, so what it names is what would load.
  for (let i = style.length - 1; i >= 0; i--) {
    const name = style.item(i);
    const value = style.getPropertyValue(name);
    if (!cssAddresses(value).every(isLocalAddress)) style.removeProperty(name);
  }
  // A value the style object could not read is not trusted either.
  if (!cssAddresses(element.getAttribute("style") ?? "").every(isLocalAddress)) {
    element.removeAttribute("style");
  }
}

purifier.addHook("afterSanitizeAttributes", (node) => {
  const element = node;
  if (typeof element.getAttribute !== "function") return;
  for (const name of LOADING_ATTRIBUTES) {
    const value = element.getAttribute(name);
    if (value !== null && !isLocalAddress(value)) element.removeAttribute(name);
  }
  const srcset = element.getAttribute("srcset");
  if (srcset !== null && !srcsetIsLocal(srcset)) element.removeAttribute("srcset");
  if (LOADING_HREF_ELEMENTS.has(element.localName.toLowerCase())) {
    for (const name of ["href", "xlink:href"]) {
      const value = element.getAttribute(name);
      if (value !== null && !isLocalAddress(value)) element.removeAttribute(name);
    }
  }
  dropRemoteStyle(element);
});

const BOOK_CONFIG: Config = {
  FORBID_TAGS: ["style", "link"],
  // The note marks' own attribute: a book must not be able to fake a mark.
  FORBID_ATTR: ["data-note-id"],
};

const DECORATED_CONFIG: Config = {
  FORBID_TAGS: ["style", "link"],
  IN_PLACE: true,
};

/** The book's markup, sanitised, as the body of an inert document (nothing in it loads). */
export function sanitizeBookMarkup(markup: string): HTMLElement {
  return purifier.sanitize(markup, { ...BOOK_CONFIG, RETURN_DOM: true }) as HTMLElement;
}

/** The book's markup, sanitised, as text. */
export function sanitizeBookMarkupText(markup: string): string {
  return purifier.sanitize(markup, BOOK_CONFIG);
}

/** Sanitises decorated markup once more (keeping the marks) and answers it as text. */
export function sanitizeDecorated(root: HTMLElement): string {
  purifier.sanitize(root, DECORATED_CONFIG);
  return root.innerHTML;
}
