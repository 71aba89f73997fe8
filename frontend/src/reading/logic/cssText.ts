// Reading CSS that a book wrote (inline styles, SVG presentation attributes) the way the style
// engine will read it, for the chapter sanitiser's checks: comments go and escapes are decoded
// (`\75 rl(` is `url(`, `http\3a //` is `http://`), so a check never looks at a form that the
// engine would read differently. The checks only need to err one way: a declaration that may
// load something is treated as loading.

/** The text with comments removed and every escape decoded, in strings too. */
export function decodeCss(text: string): string {
  let out = "";
  let quote = "";
  for (let i = 0; i < text.length;) {
    const c = text[i];
    if (!quote && c === "/" && text[i + 1] === "*") {
      const end = text.indexOf("*/", i + 2);
      i = end === -1 ? text.length : end + 2;
      continue;
    }
    if (c === "\\") {
      const [decoded, next] = escapeAt(text, i);
      out += decoded;
      i = next;
      continue;
    }
    if (quote) {
      if (c === quote || c === "\n") quote = "";
    } else if (c === '"' || c === "'") {
      quote = c;
    }
    out += c;
    i++;
  }
  return out;
}

const HEX = /[0-9a-f]/i;

/** The code point that the escape at `at` stands for, and where the text goes on. */
function escapeAt(text: string, at: number): [string, number] {
  let i = at + 1;
  if (i >= text.length) return ["\ufffd", i];
  if (text[i] === "\n" || text[i] === "\r" || text[i] === "\f") {
    // A line continuation in a string; outside one it is no escape, and dropping it only
    // joins what stood around it.
    return ["", text[i] === "\r" && text[i + 1] === "\n" ? i + 2 : i + 1];
  }
  if (!HEX.test(text[i])) {
    const point = text.codePointAt(i)!;
    return [String.fromCodePoint(point), i + (point > 0xffff ? 2 : 1)];
  }
  let digits = "";
  while (digits.length < 6 && i < text.length && HEX.test(text[i])) digits += text[i++];
  if (text[i] === "\r" && text[i + 1] === "\n") i += 2;
  else if (i < text.length && /[ \t\n\r\f]/.test(text[i])) i++;
  const point = parseInt(digits, 16);
  const valid = point !== 0 && point <= 0x10ffff && (point < 0xd800 || point > 0xdfff);
  return [valid ? String.fromCodePoint(point) : "\ufffd", i];
}

// Functions whose value comes from elsewhere than the declaration itself: a custom property
// (which the book could have set on an ancestor) or an attribute of the element.
const SUBSTITUTION = /(?<![\w-])(?:var|attr)\(/i;
// A declaration of a custom property, at the start of the text or after a semicolon.
const CUSTOM_PROPERTY = /(?:^|;)\s*--/;
const URL_FUNCTION = /(?<![\w-])url\(\s*(?:"([^"]*)"|'([^']*)'|([^)]*?))\s*\)/gi;
// Image functions that take an address as a string (each of their strings counts).
const STRING_ADDRESS_FUNCTION = /(?:image-set|image|cross-fade|element|src)\(/i;
const STRING = /"([^"]*)"|'([^']*)'/g;

/** Every address that decoded CSS names (urls, and the strings of image functions). */
export function cssAddresses(decoded: string): string[] {
  const found: string[] = [];
  for (const match of decoded.matchAll(URL_FUNCTION)) {
    found.push(match[1] ?? match[2] ?? match[3] ?? "");
  }
  if (STRING_ADDRESS_FUNCTION.test(decoded)) {
    for (const match of decoded.matchAll(STRING)) found.push(match[1] ?? match[2] ?? "");
  }
  return found;
}

/**
 * Whether CSS text (one value, or a declaration list when `declarations` is set) is free of
 * custom properties and substitutions and names only addresses that `allowed` accepts.
 */
export function cssIsSafe(
  text: string,
  allowed: (address: string) => boolean,
  declarations = false,
): boolean {
  // Without a function, an escape or a double dash, nothing can load or be substituted.
  if (!/[(\\]|--/.test(text)) return true;
  const decoded = decodeCss(text);
  if (SUBSTITUTION.test(decoded)) return false;
  if (declarations && CUSTOM_PROPERTY.test(decoded)) return false;
  return cssAddresses(decoded).every(allowed);
}
