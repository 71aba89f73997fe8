// Work the page must finish when it goes away (the reading place, a note edit not yet saved).
// Views register handlers with onPageLeave; they run when the window asks before it closes
// (window.__quillspireLeave, awaited by the desktop shell) and, in a browser, at pagehide and
// beforeunload. Each handler is bounded, so one that hangs never holds the others or the close.

type LeaveHandler = () => Promise<void> | void;

/** How long one handler may take before the leave goes on without it. */
export const LEAVE_HANDLER_BOUND_MS = 2000;

declare global {
  interface Window {
    __quillspireLeave?: () => Promise<void>;
  }
}

const handlers = new Set<LeaveHandler>();
let running: Promise<void> | null = null;

/** Registers `handler` to run when the page goes away; the returned function removes it. */
export function onPageLeave(handler: LeaveHandler): () => void {
  // A wrapper per registration, so registering one function twice runs it twice and each
  // unsubscribe removes only its own.
  const entry: LeaveHandler = () => handler();
  handlers.add(entry);
  return () => {
    handlers.delete(entry);
  };
}

/** True while the leave handlers run: commands sent now must outlive the page. */
export function isPageLeaving(): boolean {
  return running !== null;
}

function bounded(handler: LeaveHandler, boundMs: number): Promise<void> {
  return new Promise<void>((resolve) => {
    const timer = setTimeout(resolve, boundMs);
    const done = () => {
      clearTimeout(timer);
      resolve();
    };
    try {
      Promise.resolve(handler()).then(done, (error: unknown) => {
        console.error("Leave handler failed:", error);
        done();
      });
    } catch (error) {
      console.error("Leave handler failed:", error);
      done();
    }
  });
}

/**
 * Runs every registered handler at once and settles when each has settled or run out of its
 * bound. A leave asked for while one runs joins it instead of saving everything twice.
 */
export function runPageLeave(boundMs: number = LEAVE_HANDLER_BOUND_MS): Promise<void> {
  if (running) return running;
  // Set before the first handler runs: what a handler sends at once already counts as leaving.
  let settle!: () => void;
  running = new Promise<void>((resolve) => (settle = resolve));
  const current = running;
  void Promise.all([...handlers].map((handler) => bounded(handler, boundMs))).then(() => {
    if (running === current) running = null;
    settle();
  });
  return current;
}

/** Makes the leave reachable by the desktop shell and runs it when the browser hides the page. */
export function installPageLeave(target: Window = window): void {
  target.__quillspireLeave = () => runPageLeave();
  const leave = () => void runPageLeave();
  target.addEventListener("pagehide", leave);
  target.addEventListener("beforeunload", leave);
}

/** Test use: forgets every handler and any leave in progress. */
export function resetPageLeaveForTests(): void {
  handlers.clear();
  running = null;
}
