// The page API: the one way from the page to the core. Commands go out through the shell's
// script-message handler (the real window) or the test bridge's HTTP endpoint; events come
// back through window.__QUILLSPIRE_DELIVER__ or the bridge's event stream. Components call
// their feature's api.ts, which calls `invoke`; only this module touches the transport.
import type { AnswerOf, ArgList, ArgsOf, CommandName, CoreEvents, EventName } from "./commands";
import { isPageLeaving } from "./pageLeave";

export interface CoreEvent<T> {
  event: string;
  payload: T;
}

type Handler = (e: CoreEvent<unknown>) => void;

/** How commands reach the core and how its events start flowing to `deliver`. */
export interface Transport {
  call<C extends CommandName>(cmd: C, args: ArgsOf<C>): Promise<unknown>;
  /** Resolves once events emitted from now on will reach `deliver`. */
  startEvents(deliver: (e: CoreEvent<unknown>) => void): Promise<void>;
}

interface ScriptMessageHandler {
  postMessage(message: { cmd: string; args: object }): Promise<unknown>;
}

declare global {
  interface Window {
    webkit?: { messageHandlers?: { quillspire?: ScriptMessageHandler } };
    __QUILLSPIRE_WINDOW_LABEL__?: string;
    __QUILLSPIRE_DELIVER__?: (e: CoreEvent<unknown>) => void;
  }
}

/** Rejects with the text itself: callers show and compare the core's error text as it came. */
function fail(text: string): never {
  // eslint-disable-next-line @typescript-eslint/only-throw-error -- a command's failure is a text
  throw text;
}

/** Turns the shell's `{"ok":VALUE}` / `{"error":"TEXT"}` answer into a value or a rejection. */
function settle(reply: unknown): unknown {
  const parsed: unknown = typeof reply === "string" ? JSON.parse(reply) : reply;
  if (parsed && typeof parsed === "object" && "error" in parsed) {
    fail(String(parsed.error));
  }
  if (parsed && typeof parsed === "object" && "ok" in parsed) {
    return parsed.ok;
  }
  return fail(`Malformed answer: ${String(reply)}`);
}

function webkitTransport(handler: ScriptMessageHandler): Transport {
  return {
    call: async (cmd, args) => settle(await handler.postMessage({ cmd, args })),
    startEvents: (deliver) => {
      window.__QUILLSPIRE_DELIVER__ = deliver;
      return Promise.resolve();
    },
  };
}

function bridgeTransport(): Transport {
  let opened: Promise<void> | null = null;
  return {
    call: async (cmd, args) => {
      const response = await fetch("/__ipc", {
        method: "POST",
        headers: { "Content-Type": "application/json" },
        body: JSON.stringify({ cmd, args }),
        // A save sent while the page goes away must reach the core after the page is gone.
        keepalive: isPageLeaving(),
      });
      return settle(await response.text());
    },
    startEvents: (deliver) => {
      opened ??= new Promise<void>((resolve) => {
        const source = new EventSource("/__events");
        source.onmessage = (m: MessageEvent<string>) =>
          deliver(JSON.parse(m.data) as CoreEvent<unknown>);
        source.onopen = () => resolve();
        source.onerror = () => resolve();
      });
      return opened;
    },
  };
}

function detectTransport(): Transport {
  const handler = typeof window !== "undefined" ? window.webkit?.messageHandlers?.quillspire : null;
  return handler ? webkitTransport(handler) : bridgeTransport();
}

let transport: Transport | null = null;
let eventsStarted: Promise<void> | null = null;
const handlers = new Map<number, { event: string; handler: Handler }>();
let nextHandlerId = 1;

function activeTransport(): Transport {
  transport ??= detectTransport();
  return transport;
}

function deliver(e: CoreEvent<unknown>): void {
  for (const entry of [...handlers.values()]) {
    if (entry.event === e.event) entry.handler(e);
  }
}

// Defined as soon as the page loads, so the shell never finds the delivery hook missing.
if (typeof window !== "undefined") window.__QUILLSPIRE_DELIVER__ = deliver;

/** Replaces the transport (tests inject a fake core here); drops every local listener. */
export function setTransport(next: Transport | null): void {
  transport = next;
  eventsStarted = null;
  handlers.clear();
}

/** Runs one command; rejects with the core's error text. The answer's type follows the name. */
export async function invoke<C extends CommandName>(
  cmd: C,
  ...args: ArgList<C>
): Promise<AnswerOf<C>> {
  const sent = (args[0] ?? {}) as ArgsOf<C>;
  try {
    // The one place the core's answer is taken at its word: the map says what it sends.
    return (await activeTransport().call(cmd, sent)) as AnswerOf<C>;
  } catch (error) {
    return fail(
      typeof error === "string" ? error : String(error instanceof Error ? error.message : error),
    );
  }
}

export async function listen<E extends EventName>(
  event: E,
  handler: (e: CoreEvent<CoreEvents[E]>) => void,
): Promise<() => void> {
  eventsStarted ??= activeTransport().startEvents(deliver);
  await eventsStarted;
  const id = nextHandlerId++;
  // Registered before the core is asked, so an event racing the answer is not lost.
  handlers.set(id, { event, handler: handler as Handler });
  let eventId: number;
  try {
    eventId = await invoke("plugin:event|listen", {
      event,
      target: { kind: "Any" },
      handler: id,
    });
  } catch (error) {
    handlers.delete(id);
    throw error;
  }
  let done = false;
  return () => {
    if (done) return;
    done = true;
    handlers.delete(id);
    invoke("plugin:event|unlisten", { event, eventId }).catch(() => undefined);
  };
}

export function currentWindowLabel(): string {
  return window.__QUILLSPIRE_WINDOW_LABEL__ ?? "main";
}

export function isFullscreen(): Promise<boolean> {
  return invoke("plugin:window|is_fullscreen", { label: currentWindowLabel() });
}

export async function setFullscreen(value: boolean): Promise<void> {
  await invoke("plugin:window|set_fullscreen", { label: currentWindowLabel(), value });
}
