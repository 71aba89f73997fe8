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

const LONG_RUN = /\S{64,}/g;
const RUN_PIECE = 32;

/**
 * `text` in pieces between which a line may break: runs of 64 or more characters without
 * white space are cut every 32 code units (never inside a surrogate pair). Laying out a long
 * unbroken run with overflow-wrap costs the browser time that grows with the square of its
 * length; with a break opportunity every 32 units it is as quick as ordinary text.
 */
export function breakablePieces(text: string): string[] {
  const pieces: string[] = [];
  let last = 0;
  for (const run of text.matchAll(LONG_RUN)) {
    const end = run.index + run[0].length;
    for (let cut = run.index + RUN_PIECE; cut < end; cut += RUN_PIECE) {
      const high = text.charCodeAt(cut - 1);
      const at = high >= 0xd800 && high <= 0xdbff ? cut - 1 : cut;
      if (at > last) pieces.push(text.slice(last, at));
      last = at;
    }
  }
  pieces.push(text.slice(last));
  return pieces;
}
