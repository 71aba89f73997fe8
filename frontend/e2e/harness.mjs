// End-to-end harness: starts the test bridge on a fresh data directory, drives Debian's
// chromium through playwright-core with a fresh profile, and talks to the core directly.
import { spawn } from "node:child_process";
import { existsSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { createInterface } from "node:readline";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";

export const repoRoot = resolve(dirname(fileURLToPath(import.meta.url)), "../..");
export const bridgePath =
  process.env.QUILLSPIRE_BRIDGE ?? join(repoRoot, "build/quillspire-bridge");

const CHROMIUM_FLAGS = [
  "--headless",
  "--no-sandbox",
  "--disable-gpu",
  "--disable-quic",
  "--no-first-run",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
];

/** The shared corpus: beside the repository in CI, or in any folder above it. */
export function corpusDir() {
  if (process.env.QUILLSPIRE_CORPUS) return process.env.QUILLSPIRE_CORPUS;
  for (let dir = repoRoot; ; dir = dirname(dir)) {
    const candidate = join(dir, "shared/corpus");
    if (existsSync(candidate)) return candidate;
    if (dirname(dir) === dir) return join(repoRoot, "../shared/corpus");
  }
}

export function tempDir(prefix) {
  return mkdtempSync(join(tmpdir(), prefix));
}

/** Starts the bridge with its own XDG_DATA_HOME; resolves once it prints its address. */
export function startBridge(dataHome) {
  return new Promise((resolvePromise, reject) => {
    const child = spawn(bridgePath, ["--port", "0"], {
      env: { ...process.env, XDG_DATA_HOME: dataHome },
      stdio: ["ignore", "pipe", "pipe"],
    });
    const stderr = [];
    child.stderr.on("data", (chunk) => stderr.push(chunk));
    const timer = setTimeout(() => {
      child.kill("SIGKILL");
      reject(new Error("the bridge did not print its address within 10 s"));
    }, 10_000);
    child.on("error", (error) => {
      clearTimeout(timer);
      reject(error);
    });
    child.on("exit", (code) => {
      clearTimeout(timer);
      reject(new Error(`the bridge exited (${code}): ${Buffer.concat(stderr).toString()}`));
    });
    const lines = createInterface({ input: child.stdout });
    lines.once("line", (line) => {
      clearTimeout(timer);
      const match = /^listening on (http:\/\/127\.0\.0\.1:\d+\/)$/.exec(line.trim());
      if (!match) {
        child.kill("SIGKILL");
        reject(new Error(`unexpected first line from the bridge: ${line}`));
        return;
      }
      child.removeAllListeners("exit");
      lines.on("line", () => undefined);
      resolvePromise({ url: match[1], stop: () => stopChild(child) });
    });
  });
}

function stopChild(child) {
  return new Promise((resolvePromise) => {
    if (child.exitCode !== null || child.signalCode !== null) return resolvePromise();
    const timer = setTimeout(() => child.kill("SIGKILL"), 3000);
    child.once("exit", () => {
      clearTimeout(timer);
      resolvePromise();
    });
    child.kill("SIGTERM");
  });
}

/** One command to the core through the bridge: {ok} or {error}. */
export async function ipc(baseUrl, cmd, args = {}) {
  const response = await fetch(new URL("__ipc", baseUrl), {
    method: "POST",
    headers: { "Content-Type": "application/json" },
    body: JSON.stringify({ cmd, args }),
  });
  return response.json();
}

export async function pickFile(baseUrl, path) {
  const response = await fetch(new URL("__test/pick-file", baseUrl), {
    method: "POST",
    headers: { "Content-Type": "application/json" },
    body: JSON.stringify({ path }),
  });
  if (!response.ok) throw new Error(`pick-file answered ${response.status}`);
}

export function launchBrowser(userDataDir, viewport = { width: 1400, height: 900 }) {
  return chromium.launchPersistentContext(userDataDir, {
    executablePath: process.env.QUILLSPIRE_CHROMIUM ?? "/usr/bin/chromium",
    headless: true,
    args: CHROMIUM_FLAGS,
    viewport,
  });
}

/** A fresh data directory, a bridge on it, a fresh chromium profile; cleaned up afterwards. */
export async function withSession(body) {
  const dataHome = tempDir("quillspire-e2e-data-");
  const profile = tempDir("quillspire-e2e-profile-");
  const bridge = await startBridge(dataHome);
  const session = {
    url: bridge.url,
    profile,
    browser: null,
    async open(viewport) {
      session.browser = await launchBrowser(profile, viewport);
      const page = session.browser.pages()[0] ?? (await session.browser.newPage());
      page.on("pageerror", (error) => console.error(`    page error: ${error.message}`));
      await page.goto(bridge.url);
      await page.getByTestId("library-view").waitFor();
      return page;
    },
    async close() {
      await session.browser?.close();
      session.browser = null;
    },
  };
  try {
    return await body(session);
  } finally {
    await session.close().catch(() => undefined);
    await bridge.stop();
    rmSync(dataHome, { recursive: true, force: true });
    rmSync(profile, { recursive: true, force: true });
  }
}

const NOT_BUILT = / is not available yet$|^Command .* not found$/;

/**
 * Which of the probes answer as commands that are not built yet. A probe is
 * [command, args]; any other answer, an error included, counts as built.
 */
export async function missingCommands(probes) {
  return withSession(async ({ url }) => {
    const missing = [];
    for (const [cmd, args] of probes) {
      if (cmd === "upload_epub_file") await pickFile(url, null);
      const answer = await ipc(url, cmd, args);
      if (typeof answer.error === "string" && NOT_BUILT.test(answer.error)) missing.push(cmd);
    }
    return missing;
  });
}
