// The fixtures of every end-to-end test: a fresh data directory, its own bridge process and a
// fresh chromium profile per test, all removed afterwards.
//
//   import { test, expect } from "./support/fixtures";
//   test("...", async ({ core, app }) => {
//     await core.importBook("txt_en_pride-and-prejudice.txt"); // waits for "completed"
//     const page = await app.open(); // the library view is shown
//     await core.pickFile(corpusBook("epub2_pandoc_emma_cover.epub")); // next file dialog
//     await app.restart(); // the same profile in a new browser
//   });
//
// `page` is `app.open()` for tests that need nothing before the page loads. A test fails when
// the page meets an uncaught error, the core answers one of its commands "not found", the page
// asks for anything not of its own origin, or its content-security policy refuses something
// (a test that provokes a refusal on purpose takes it with `app.takePolicyViolations()`).
import {
  test as base,
  expect,
  type BrowserContext,
  type Page,
  type Request,
} from "@playwright/test";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { basename, join } from "node:path";
import { Bridge } from "./bridge";
import { corpusBook } from "./paths";

const NOT_FOUND = /"error":"(Command \S+ not found)"/;

export interface Core {
  /** The bridge's address, which is also the page's. */
  url: string;
  /** One command; its value, or an Error with the core's text. */
  invoke<T = unknown>(cmd: string, args?: Record<string, unknown>): Promise<T>;
  /** One command's raw answer, {ok} or {error}, for tests of refusals. */
  call: Bridge["call"];
  /** The answer of the next file dialog: a path, or null for a cancelled choice. */
  pickFile(path: string | null): Promise<void>;
  /**
   * Imports a corpus book (by file name, or a full path) through the file dialog and waits
   * until its background import has completed; answers the book's id. An import error fails.
   */
  importBook(file: string): Promise<number>;
}

export interface App {
  /** Launches chromium on the test's profile if needed and waits for the library view (or
   *  the element of another test id, such as the library's error screen). */
  open(viewport?: { width: number; height: number }, shown?: string): Promise<Page>;
  /** Closes the browser; the profile stays, so a later `open` is a restart. */
  close(): Promise<void>;
  /** `close` then `open`. */
  restart(): Promise<Page>;
  /** The refusals of the page's content-security policy so far ("directive address"). */
  takePolicyViolations(): string[];
}

const VIOLATION = "quillspire-e2e policy violation: ";

interface Fixtures {
  dataHome: string;
  profileDir: string;
  bridge: Bridge;
  core: Core;
  app: App;
}

function freshDir(prefix: string): string {
  return mkdtempSync(join(tmpdir(), prefix));
}

export const test = base.extend<Fixtures>({
  // Fixture bodies receive `use` as their second parameter; it is not a React hook.
  dataHome: async ({}, use) => {
    const dir = freshDir("quillspire-e2e-data-");
    await use(dir);
    rmSync(dir, { recursive: true, force: true });
  },

  profileDir: async ({}, use) => {
    const dir = freshDir("quillspire-e2e-profile-");
    await use(dir);
    rmSync(dir, { recursive: true, force: true });
  },

  bridge: async ({ dataHome }, use) => {
    const bridge = await Bridge.start(dataHome);
    await use(bridge);
    await bridge.stop();
  },

  core: async ({ bridge }, use) => {
    await use({
      url: bridge.url,
      invoke: (cmd, args) => bridge.invoke(cmd, args),
      call: (cmd, args) => bridge.call(cmd, args),
      pickFile: (path) => bridge.pickFile(path),
      async importBook(file) {
        const path = file.includes("/") ? file : corpusBook(file);
        const events = await bridge.events();
        try {
          await bridge.pickFile(path);
          await bridge.invoke("upload_epub_file");
          const added = await events.next((e) => e.event === "book-added", 10_000);
          const id = added.payload as number;
          const done = await events.next(
            (e) =>
              (e.event === "import-progress" &&
                (e.payload as { book_id: number; status: string }).book_id === id &&
                (e.payload as { status: string }).status === "completed") ||
              (e.event === "import-error" && (e.payload as { book_id: number }).book_id === id),
          );
          if (done.event === "import-error") {
            throw new Error(`importing ${basename(path)} failed: ${JSON.stringify(done.payload)}`);
          }
          return id;
        } finally {
          events.close();
        }
      },
    });
  },

  app: async (
    { playwright, bridge, profileDir, launchOptions, viewport, timezoneId },
    use,
    testInfo,
  ) => {
    let context: BrowserContext | null = null;
    const faults: string[] = [];
    const pending: Promise<void>[] = [];
    let violations: string[] = [];
    const origin = new URL(bridge.url).origin;
    const elsewhere = new Set<Request>();

    const watch = async (ctx: BrowserContext) => {
      ctx.on("weberror", (error) => faults.push(`uncaught error in the page: ${error.error()}`));
      // A request the policy refused never left (and is a refusal, below).
      ctx.on("request", (request) => {
        const url = new URL(request.url());
        if (url.origin !== origin && !["data:", "blob:", "about:"].includes(url.protocol)) {
          elsewhere.add(request);
        }
      });
      ctx.on("requestfailed", (request) => {
        if (/^csp$|BLOCKED_BY_CSP/.test(request.failure()?.errorText ?? ""))
          elsewhere.delete(request);
      });
      ctx.on("console", (message) => {
        if (message.text().startsWith(VIOLATION)) {
          violations.push(message.text().slice(VIOLATION.length));
        }
      });
      await ctx.addInitScript((prefix) => {
        window.addEventListener(
          "securitypolicyviolation",
          (event) => console.log(`${prefix}${event.effectiveDirective} ${event.blockedURI}`),
          true,
        );
      }, VIOLATION);
      ctx.on("response", (response) => {
        if (!response.url().endsWith("/__ipc")) return;
        pending.push(
          response
            .text()
            .then((body) => {
              const match = NOT_FOUND.exec(body);
              if (match) faults.push(`the core answered "${match[1]}"`);
            })
            .catch(() => undefined),
        );
      });
    };

    const app: App = {
      async open(size, shown = "library-view") {
        if (!context) {
          context = await playwright.chromium.launchPersistentContext(profileDir, {
            ...launchOptions,
            viewport: size ?? viewport,
            timezoneId,
          });
          await watch(context);
        } else if (size) {
          await context.pages()[0]?.setViewportSize(size);
        }
        const page = context.pages()[0] ?? (await context.newPage());
        await page.goto(bridge.url);
        await expect(page.getByTestId(shown)).toBeVisible();
        return page;
      },
      async close() {
        const closing = context;
        context = null;
        await closing?.close();
      },
      async restart() {
        await app.close();
        return app.open();
      },
      takePolicyViolations() {
        const taken = violations;
        violations = [];
        return taken;
      },
    };

    await use(app);
    await app.close();
    await Promise.all(pending);
    for (const request of elsewhere) faults.push(`the page asked for ${request.url()}`);
    for (const violation of violations) faults.push(`the page's policy refused: ${violation}`);
    if (faults.length > 0 && testInfo.status === testInfo.expectedStatus) {
      throw new Error(faults.join("\n"));
    }
  },

  page: async ({ app }, use) => {
    await use(await app.open());
  },
});

export { expect };
