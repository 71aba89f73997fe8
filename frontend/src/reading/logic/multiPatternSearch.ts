// Every occurrence of every pattern in one pass over a text: the note marks of a long chapter
// with hundreds of notes cost one walk over its text, not one walk per note. Patterns of four
// or more UTF-16 units are looked up by a hash of the four units at each position of the text
// (one typed-array read per position, a comparison only where a pattern's start may stand);
// shorter patterns, rare in practice, are sought one by one.

export interface Occurrence {
  pattern: number;
  start: number;
}

const KEY = 4;
// The buckets: about four a pattern, from 2^8 to 2^16 (a table for one pattern is made
// and filled at every Highlight).
const MIN_BUCKET_BITS = 8;
const MAX_BUCKET_BITS = 16;

function hashAt(text: string, at: number, bits: number): number {
  let hash = 0;
  for (let i = 0; i < KEY; i++) hash = (Math.imul(hash, 31) + text.charCodeAt(at + i)) | 0;
  return (hash ^ (hash >>> bits)) & ((1 << bits) - 1);
}

/** Patterns made ready once for many searches (a long chapter is searched piece by piece). */
export interface PatternSet {
  /** Occurrences in order of their start; of one start, in the patterns' order. */
  findAll(text: string): Occurrence[];
}

export function compilePatterns(patterns: readonly string[]): PatternSet {
  // Buckets as linked lists of pattern indexes in typed arrays.
  const wanted = Math.ceil(Math.log2(Math.max(1, patterns.length) * 4));
  const bits = Math.min(MAX_BUCKET_BITS, Math.max(MIN_BUCKET_BITS, wanted));
  const head = new Int32Array(1 << bits).fill(-1);
  const next = new Int32Array(patterns.length).fill(-1);
  const short: number[] = [];
  for (let index = patterns.length - 1; index >= 0; index--) {
    const pattern = patterns[index];
    if (pattern.length === 0) continue;
    if (pattern.length < KEY) {
      short.push(index);
      continue;
    }
    const bucket = hashAt(pattern, 0, bits);
    next[index] = head[bucket];
    head[bucket] = index;
  }
  return {
    findAll(text) {
      const found: Occurrence[] = [];
      for (let at = 0; at + KEY <= text.length; at++) {
        for (let index = head[hashAt(text, at, bits)]; index !== -1; index = next[index]) {
          if (text.startsWith(patterns[index], at)) found.push({ pattern: index, start: at });
        }
      }
      for (const index of short) {
        const pattern = patterns[index];
        for (let at = text.indexOf(pattern); at !== -1; at = text.indexOf(pattern, at + 1)) {
          found.push({ pattern: index, start: at });
        }
      }
      if (short.length > 0) found.sort((a, b) => a.start - b.start || a.pattern - b.pattern);
      return found;
    },
  };
}

/** Occurrences in order of their start; of one start, in the patterns' order. */
export function findAllOccurrences(text: string, patterns: string[]): Occurrence[] {
  return compilePatterns(patterns).findAll(text);
}
