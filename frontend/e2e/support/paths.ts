// Where the end-to-end tests find the program's parts: the test bridge, Debian's chromium and
// the shared corpus of books. Each can be pointed elsewhere through the environment.
import { existsSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

export const repoRoot = resolve(dirname(fileURLToPath(import.meta.url)), "../../..");

export const bridgePath =
  process.env.QUILLSPIRE_BRIDGE ?? join(repoRoot, "build/quillspire-bridge");

export const chromiumPath = process.env.QUILLSPIRE_CHROMIUM ?? "/usr/bin/chromium";

export const CHROMIUM_FLAGS = [
  "--headless",
  "--no-sandbox",
  "--disable-gpu",
  "--disable-quic",
  "--no-first-run",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
];

/** The shared corpus: QUILLSPIRE_CORPUS, else the first `shared/corpus` above the repository. */
export function corpusDir(): string {
  if (process.env.QUILLSPIRE_CORPUS) return process.env.QUILLSPIRE_CORPUS;
  for (let dir = repoRoot; ; dir = dirname(dir)) {
    const candidate = join(dir, "shared/corpus");
    if (existsSync(candidate)) return candidate;
    if (dirname(dir) === dir) return join(repoRoot, "../shared/corpus");
  }
}

/** A book of the corpus by its file name. */
export function corpusBook(name: string): string {
  return join(corpusDir(), name);
}
