// XHTML may close any element with "/>", but an HTML parser reads "<title/>" as a start tag
// and takes everything after it, up to a "</title>" that never comes, as the title's text: a
// chapter whose head holds an empty title would show nothing. Such tags of the elements whose
// content HTML reads as raw text are written out as a start and an end tag before parsing.

/** The elements whose content an HTML parser reads as text up to their end tag. */
export const RAW_TEXT_ELEMENTS = [
  "title",
  "script",
  "style",
  "textarea",
  "iframe",
  "noscript",
  "noembed",
  "noframes",
  "xmp",
];
// Each character of the attributes is read one way only, so a long tag fails fast.
const SELF_CLOSED_RAW_TEXT = new RegExp(
  `<(${RAW_TEXT_ELEMENTS.join("|")})(\\s(?:[^>"'/]|"[^"]*"|'[^']*'|\\/(?!>))*)?\\/>`,
  "gi",
);

/** The markup with "<title .../>" (and its kind) written as "<title ...></title>". */
export function closeSelfClosedRawText(markup: string): string {
  return markup.replace(
    SELF_CLOSED_RAW_TEXT,
    (_, name: string, attributes: string | undefined) => `<${name}${attributes ?? ""}></${name}>`,
  );
}
