// Cutting texts by UTF-16 code units, as titles and notices count them, without ever leaving
// half of a surrogate pair at the cut: a lone surrogate cannot be encoded as UTF-8, so the
// core would refuse a title ending in one.

/** The first `limit` code units of `text`, one fewer when the last would split a pair. */
export function leadingCodeUnits(text: string, limit: number): string {
  if (text.length <= limit) return text;
  const last = text.charCodeAt(limit - 1);
  const splitsPair = last >= 0xd800 && last <= 0xdbff;
  return text.slice(0, splitsPair ? limit - 1 : limit);
}

/** `text` cut to `limit` code units with "..." appended when it is longer. */
export function cutWithEllipsis(text: string, limit: number): string {
  return text.length > limit ? `${leadingCodeUnits(text, limit)}...` : text;
}

/**
 * `text` in consecutive pieces of at most about `size` code units, each ending after a line
 * break where one lies in its last quarter, never inside a surrogate pair. Joined, they give
 * `text` back.
 */
export function textChunks(text: string, size: number): string[] {
  const chunks: string[] = [];
  let start = 0;
  while (text.length - start > size) {
    const tail = start + Math.floor((size * 3) / 4);
    const lineBreak = text.slice(tail, start + size).lastIndexOf("\n");
    const end =
      lineBreak >= 0
        ? tail + lineBreak + 1
        : start + leadingCodeUnits(text.slice(start, start + size + 1), size).length;
    chunks.push(text.slice(start, end));
    start = end;
  }
  chunks.push(text.slice(start));
  return chunks;
}
