// The chapter view's own style rules (chapter markup, Markdown, marks' hover, the jump pulse,
// the scroll bar), in the theme's colours (the palette's variables, set on the root), and the
// page-wide selection colours of the reader theme.
import { roleVariable, type Role } from "../theme/palette";

const colour = (role: Role) => `var(${roleVariable(role)})`;

const COLOURS = {
  text: colour("primary"),
  mutedText: colour("muted"),
  action: colour("action"),
  actionHover: colour("actionHover"),
  line: colour("line"),
  code: colour("readerCode"),
  pre: colour("readerBlock"),
  th: colour("readerBlock"),
  track: colour("scrollTrack"),
  thumb: colour("scrollThumb"),
  thumbHover: colour("scrollThumbHover"),
};

export function readerStyles(): string {
  const c = COLOURS;
  return `
.reader-content { font-family: Arial, sans-serif !important; }
.reader-content p { margin-bottom: 1em; line-height: 1.8; }
.reader-content h1, .reader-content h2, .reader-content h3, .reader-content h4, .reader-content h5, .reader-content h6 { margin-top: 1.5em; margin-bottom: 0.5em; font-weight: bold; }
.reader-content h1 { font-size: 2em; } .reader-content h2 { font-size: 1.5em; } .reader-content h3 { font-size: 1.17em; }
.reader-content img, .markdown-content img { max-width: 100%; height: auto; display: block; margin: 1em auto; }
.reader-content blockquote, .markdown-content blockquote { margin: 1em 2em; padding-left: 1em; border-left: 3px solid ${c.action}; font-style: italic; }
.markdown-content blockquote { color: ${c.mutedText}; }
.reader-content code, .markdown-content code { background: ${c.code}; padding: 0.2em 0.4em; border-radius: 3px; font-family: monospace; }
.markdown-content code { font-size: 0.9em; }
.reader-content pre, .markdown-content pre { background: ${c.pre}; padding: 1em; border-radius: 5px; overflow-x: auto; }
/* The typography rules give pre their own pale text, made for their dark block: keep ours. */
.reader-content pre, .markdown-content pre { color: ${c.text}; }
.markdown-content pre { margin: 1em 0; }
.markdown-content pre code { background: none; padding: 0; }
.reader-content ul, .reader-content ol, .markdown-content ul, .markdown-content ol { margin: 1em 0; padding-left: 2em; }
.reader-content li, .markdown-content li { margin: 0.5em 0; }
.markdown-content { font-family: Arial, sans-serif; line-height: 1.8; color: ${c.text}; }
.markdown-content p { margin-bottom: 1em; }
.markdown-content h1, .markdown-content h2, .markdown-content h3, .markdown-content h4, .markdown-content h5, .markdown-content h6 { margin-top: 1.5em; margin-bottom: 0.5em; font-weight: bold; color: ${c.text}; }
.markdown-content h1 { font-size: 2em; } .markdown-content h2 { font-size: 1.5em; } .markdown-content h3 { font-size: 1.17em; }
.markdown-content a { color: ${c.action}; text-decoration: underline; }
.markdown-content a:hover { color: ${c.actionHover}; }
.markdown-content table { border-collapse: collapse; width: 100%; margin: 1em 0; }
.markdown-content th, .markdown-content td { border: 1px solid ${c.line}; padding: 0.5em; text-align: left; }
.markdown-content th { background: ${c.th}; font-weight: bold; }
.text-highlight:hover { background-color: rgba(251, 191, 36, 0.4) !important; }
.text-underline:hover { text-decoration-color: #3B82F6; text-decoration-thickness: 3px !important; }
@keyframes successPulse { 0%, 100% { transform: scale(1); box-shadow: none; } 50% { transform: scale(1.1); box-shadow: 0 0 0 3px rgba(251, 191, 36, 0.6); } }
.annotation-success { animation: successPulse 0.3s ease-in-out; }
@supports not selector(::-webkit-scrollbar) { .custom-scrollbar { scrollbar-width: thin; scrollbar-color: ${c.thumb} ${c.track}; } }
.custom-scrollbar::-webkit-scrollbar { width: 12px; }
.custom-scrollbar::-webkit-scrollbar-track { background: ${c.track}; border-radius: 6px; }
.custom-scrollbar::-webkit-scrollbar-thumb { background: ${c.thumb}; border-radius: 6px; }
.custom-scrollbar::-webkit-scrollbar-thumb:hover { background: ${c.thumbHover}; }
`;
}

function selectionRules(isDark: boolean): string {
  const rule = isDark
    ? "background: rgba(59, 130, 246, 0.5) !important; color: #ffffff !important;"
    : "background: rgba(59, 130, 246, 0.3) !important; color: inherit !important;";
  // One rule per prefix: a selector list with a pseudo-element the engine does not know is
  // dropped whole.
  return ["::selection", "::-moz-selection"]
    .map((pseudo) => `*${pseudo}, .prose *${pseudo}, .reader-content *${pseudo} { ${rule} }`)
    .join("\n");
}

// Held by reference: a book may carry an element with any id, and must not be written to.
let selectionStyle: HTMLStyleElement | null = null;

/** Sets the page's selection colours for the reader theme; the element stays for the page. */
export function applySelectionColours(isDark: boolean): HTMLStyleElement {
  if (!selectionStyle || !selectionStyle.isConnected) {
    selectionStyle = document.createElement("style");
    selectionStyle.id = "reader-selection-style";
    document.head.appendChild(selectionStyle);
  }
  // Rewritten only when the theme changed it: a style sheet written anew, even the same,
  // has the engine style the whole page again (the open chapter with it).
  const rules = selectionRules(isDark);
  if (selectionStyle.textContent !== rules) selectionStyle.textContent = rules;
  return selectionStyle;
}
