// Where the end-to-end tests find the program's parts: the test bridge, Debian's chromium and
// the project's books (tests/fixtures/books). Each can be pointed elsewhere through the
// environment.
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

/** The books: QUILLSPIRE_CORPUS, else the project's own. */
export function corpusDir(): string {
  return process.env.QUILLSPIRE_CORPUS || join(repoRoot, "tests/fixtures/books");
}

/** A book of the corpus by its file name. */
export function corpusBook(name: string): string {
  return join(corpusDir(), name);
}
