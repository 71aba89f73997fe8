// The chapter sanitiser. A book's markup is outside input: scripts, event handlers and
// dangerous addresses go (DOMPurify's defaults), and so do style sheets and links to them, so
// a book cannot restyle the application, and every address that would make the web view load
// something from elsewhere (images, media, frames, fonts, backgrounds, SVG paint and filters),
// so a book cannot tell anyone when and where it is read. Local addresses and data: images stay.
//
// A book's names live apart from the page's: its ids and names are prefixed "user-content-"
// (DOMPurify's named-property sanitising), and so are its classes and the references to its
// ids (in-chapter links, SVG references, labels), so the page's own rules and lookups never
// meet book markup and the book's links and references still find their targets. Attributes
// that would lift book content into the page's top layer (popovers, dialog commands) go.
import DOMPurify, { type Config } from "dompurify";
import { cssIsSafe } from "./cssText";
import { closeSelfClosedRawText } from "./selfClosedRawText";

const purifier = DOMPurify(window);

/** The prefix of every id, name and class of book markup. */
export const BOOK_NAME_PREFIX = "user-content-";

// Attributes whose address the web view fetches on its own.
const LOADING_ATTRIBUTES = ["src", "poster", "background", "lowsrc", "dynsrc", "data"];
// `href` loads on these SVG elements; on links it only navigates, which the view cancels.
const LOADING_HREF_ELEMENTS = new Set(["image", "use", "feimage", "script", "tref"]);
const HREF_ATTRIBUTES = ["href", "xlink:href"];
// Attributes that hold one id, or a list of ids, of the same document.
const ID_LIST_ATTRIBUTES = [
  "for",
  "headers",
  "list",
  "form",
  "aria-activedescendant",
  "aria-controls",
  "aria-describedby",
  "aria-details",
  "aria-errormessage",
  "aria-flowto",
  "aria-labelledby",
  "aria-owns",
];
const SVG_NAMESPACE = "http://www.w3.org/2000/svg";
const URL_FRAGMENT = /(url\(\s*["']?)#/gi;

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

/** SVG paint, filters, masks, markers and cursors may name only a part of the chapter. */
const isFragment = (address: string) => address.trim().startsWith("#");

function srcsetIsLocal(srcset: string): boolean {
  return srcset
    .split(",")
    .map((candidate) => candidate.trim().split(/\s+/)[0] ?? "")
    .every(isLocalAddress);
}

const prefixed = (name: string) =>
  name.startsWith(BOOK_NAME_PREFIX) ? name : BOOK_NAME_PREFIX + name;

function setIfChanged(element: Element, name: string, value: string): void {
  if (element.getAttribute(name) !== value) element.setAttribute(name, value);
}

/** `url(#id)` references written plainly, pointed at the prefixed ids. */
function prefixUrlFragments(css: string): string {
  if (!css.includes("#")) return css;
  return css.replace(URL_FRAGMENT, (whole, opening: string, offset: number) =>
    css.startsWith(BOOK_NAME_PREFIX, offset + whole.length)
      ? whole
      : `${opening}#${BOOK_NAME_PREFIX}`,
  );
}

/**
 * Keeps of an inline style only the declarations that load nothing from elsewhere and take
 * nothing from custom properties or attributes; the book's own custom properties go.
 */
function cleanStyle(element: Element): void {
  const raw = element.getAttribute("style");
  if (raw === null) return;
  if (cssIsSafe(raw, isLocalAddress, true)) {
    setIfChanged(element, "style", prefixUrlFragments(raw));
    return;
  }
  const style = (element as HTMLElement).style;
  // The style object holds what the engine read (escapes resolved, shorthands expanded).
  if (style) {
    for (let i = style.length - 1; i >= 0; i--) {
      const name = style.item(i);
      if (name.startsWith("--") || !cssIsSafe(style.getPropertyValue(name), isLocalAddress)) {
        style.removeProperty(name);
      }
    }
  }
  // What is left is checked once more as written: an engine may keep a value it cannot read.
  const kept = element.getAttribute("style") ?? "";
  if (!style || !cssIsSafe(kept, isLocalAddress, true)) element.removeAttribute("style");
  else setIfChanged(element, "style", prefixUrlFragments(kept));
}

/** SVG presentation attributes are CSS values: only references into the chapter stay. */
function cleanSvgAttributes(element: Element): void {
  for (const { name, value } of [...element.attributes]) {
    if (name === "style" || HREF_ATTRIBUTES.includes(name)) continue;
    if (!cssIsSafe(value, isFragment)) element.removeAttribute(name);
    else setIfChanged(element, name, prefixUrlFragments(value));
  }
}

/** Classes, and references to ids, in the book's own namespace. */
function namespaceNames(element: Element): void {
  const classes = element.getAttribute("class");
  if (classes !== null) {
    element.setAttribute("class", classes.split(/\s+/).filter(Boolean).map(prefixed).join(" "));
  }
  for (const name of HREF_ATTRIBUTES) {
    const value = element.getAttribute(name);
    if (value?.startsWith("#") && value.length > 1) {
      element.setAttribute(name, "#" + prefixed(value.slice(1)));
    }
  }
  const map = element.getAttribute("usemap");
  if (map?.startsWith("#")) element.setAttribute("usemap", "#" + prefixed(map.slice(1)));
  for (const name of ID_LIST_ATTRIBUTES) {
    const value = element.getAttribute(name);
    if (value === null) continue;
    element.setAttribute(name, value.split(/\s+/).filter(Boolean).map(prefixed).join(" "));
  }
}

purifier.addHook("afterSanitizeAttributes", (node) => {
  const element = node;
  if (typeof element.getAttribute !== "function" || !element.hasAttributes()) return;
  for (const name of LOADING_ATTRIBUTES) {
    const value = element.getAttribute(name);
    if (value !== null && !isLocalAddress(value)) element.removeAttribute(name);
  }
  const srcset = element.getAttribute("srcset");
  if (srcset !== null && !srcsetIsLocal(srcset)) element.removeAttribute("srcset");
  if (LOADING_HREF_ELEMENTS.has(element.localName.toLowerCase())) {
    for (const name of HREF_ATTRIBUTES) {
      const value = element.getAttribute(name);
      if (value !== null && !isLocalAddress(value)) element.removeAttribute(name);
    }
  }
  cleanStyle(element);
  if (element.namespaceURI === SVG_NAMESPACE) cleanSvgAttributes(element);
  namespaceNames(element);
  // A positive tab index would put book content before every control of the page.
  const tabIndex = element.getAttribute("tabindex");
  if (tabIndex !== null && parseInt(tabIndex, 10) > 0) element.setAttribute("tabindex", "0");
});

const BOOK_CONFIG: Config = {
  FORBID_TAGS: ["style", "link"],
  FORBID_ATTR: [
    // The note marks' own attribute: a book must not be able to fake a mark.
    "data-note-id",
    // These show book content in the top layer, above every part of the page.
    "popover",
    "popovertarget",
    "popovertargetaction",
    "command",
    "commandfor",
  ],
  SANITIZE_NAMED_PROPS: true,
};

/** The book's markup, sanitised, as the body of an inert document (nothing in it loads). */
export function sanitizeBookMarkup(markup: string): HTMLElement {
  const parsable = closeSelfClosedRawText(markup);
  return purifier.sanitize(parsable, { ...BOOK_CONFIG, RETURN_DOM: true }) as HTMLElement;
}

/**
 * Book markup already parsed into an inert document: sanitised copies of the children of
 * `container` (an element of ours, or the document's body), which stays as it is.
 */
export function sanitizeBookNodes(container: Element): Node[] {
  const copy = purifier.sanitize(container, { ...BOOK_CONFIG, RETURN_DOM: true }) as Node;
  // A body comes back as the body; any other element inside one.
  const children = container.localName === "body" ? copy : copy.firstChild;
  return children ? [...children.childNodes] : [];
}
