// Every occurrence of every pattern in one pass over a text (Aho-Corasick): the note marks of a
// long chapter with hundreds of notes cost one walk over its text, not one walk per note.

export interface Occurrence {
  pattern: number;
  start: number;
}

export function findAllOccurrences(text: string, patterns: string[]): Occurrence[] {
  // The trie of the patterns, by UTF-16 code unit.
  const next: Array<Map<number, number>> = [new Map()];
  const ending: number[][] = [[]];
  patterns.forEach((pattern, index) => {
    if (pattern === "") return;
    let state = 0;
    for (let i = 0; i < pattern.length; i++) {
      const unit = pattern.charCodeAt(i);
      let target = next[state].get(unit);
      if (target === undefined) {
        target = next.length;
        next.push(new Map());
        ending.push([]);
        next[state].set(unit, target);
      }
      state = target;
    }
    ending[state].push(index);
  });

  // Failure links breadth first; `output` links jump to the nearest state that ends a pattern.
  const fail = new Int32Array(next.length);
  const output = new Int32Array(next.length).fill(-1);
  const queue: number[] = [];
  for (const child of next[0].values()) queue.push(child);
  for (let head = 0; head < queue.length; head++) {
    const state = queue[head];
    for (const [unit, child] of next[state]) {
      let candidate = fail[state];
      while (candidate !== 0 && !next[candidate].has(unit)) candidate = fail[candidate];
      const target = next[candidate].get(unit);
      fail[child] = target !== undefined && target !== child ? target : 0;
      output[child] = ending[fail[child]].length > 0 ? fail[child] : output[fail[child]];
      queue.push(child);
    }
  }

  const found: Occurrence[] = [];
  let state = 0;
  for (let i = 0; i < text.length; i++) {
    const unit = text.charCodeAt(i);
    let target = next[state].get(unit);
    while (target === undefined && state !== 0) {
      state = fail[state];
      target = next[state].get(unit);
    }
    state = target ?? 0;
    for (let hit = ending[state].length > 0 ? state : output[state]; hit > 0; hit = output[hit]) {
      for (const pattern of ending[hit]) {
        found.push({ pattern, start: i + 1 - patterns[pattern].length });
      }
    }
  }
  return found;
}
