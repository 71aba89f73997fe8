// The page API: the one way from the page to the core. Commands go out through the shell's
// script-message handler (the real window) or the test bridge's HTTP endpoint; events come
// back through window.__QUILLSPIRE_DELIVER__ or the bridge's event stream.
import { isPageLeaving } from "./pageLeave";

export interface CoreEvent<T> {
  event: string;
  payload: T;
}

type Handler = (e: CoreEvent<unknown>) => void;

/** How commands reach the core and how its events start flowing to `deliver`. */
export interface Transport {
  call(cmd: string, args: Record<string, unknown>): Promise<unknown>;
  /** Resolves once events emitted from now on will reach `deliver`. */
  startEvents(deliver: (e: CoreEvent<unknown>) => void): Promise<void>;
}

interface ScriptMessageHandler {
  postMessage(message: { cmd: string; args: Record<string, unknown> }): Promise<unknown>;
}

declare global {
  interface Window {
    webkit?: { messageHandlers?: { quillspire?: ScriptMessageHandler } };
    __QUILLSPIRE_WINDOW_LABEL__?: string;
    __QUILLSPIRE_DELIVER__?: (e: CoreEvent<unknown>) => void;
  }
}

/** Turns the shell's `{"ok":VALUE}` / `{"error":"TEXT"}` answer into a value or a rejection. */
function settle(reply: unknown): unknown {
  const parsed = typeof reply === "string" ? JSON.parse(reply) : reply;
  if (parsed && typeof parsed === "object" && "error" in parsed) {
    throw String((parsed as { error: unknown }).error);
  }
  if (parsed && typeof parsed === "object" && "ok" in parsed) {
    return (parsed as { ok: unknown }).ok;
  }
  throw `Malformed answer: ${String(reply)}`;
}

function webkitTransport(handler: ScriptMessageHandler): Transport {
  return {
    call: async (cmd, args) => settle(await handler.postMessage({ cmd, args })),
    startEvents: async (deliver) => {
      window.__QUILLSPIRE_DELIVER__ = deliver;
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
        source.onmessage = (m) => deliver(JSON.parse(m.data) as CoreEvent<unknown>);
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

export async function invoke<T>(cmd: string, args: Record<string, unknown> = {}): Promise<T> {
  try {
    return (await activeTransport().call(cmd, args)) as T;
  } catch (error) {
    throw typeof error === "string"
      ? error
      : String(error instanceof Error ? error.message : error);
  }
}

export async function listen<T>(
  event: string,
  handler: (e: CoreEvent<T>) => void,
): Promise<() => void> {
  eventsStarted ??= activeTransport().startEvents(deliver);
  await eventsStarted;
  const id = nextHandlerId++;
  // Registered before the core is asked, so an event racing the answer is not lost.
  handlers.set(id, { event, handler: handler as Handler });
  let eventId: number;
  try {
    eventId = await invoke<number>("plugin:event|listen", {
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
  return invoke<boolean>("plugin:window|is_fullscreen", { label: currentWindowLabel() });
}

export function setFullscreen(value: boolean): Promise<void> {
  return invoke<void>("plugin:window|set_fullscreen", { label: currentWindowLabel(), value });
}
