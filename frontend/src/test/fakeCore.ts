// A fake core behind the page API: commands answered by handlers keyed by command name (a
// thrown string is the core's error text), every call recorded, events emitted on demand.
import { setTransport, type CoreEvent } from "../core/api";

export type CommandHandler = (args: Record<string, unknown>) => unknown;

export interface Call {
  cmd: string;
  args: Record<string, unknown>;
}

export interface FakeCore {
  calls: Call[];
  callsOf(cmd: string): Record<string, unknown>[];
  emit(event: string, payload: unknown): void;
  /** Resolves once every event name has a listener registered with the core. */
  listening(...events: string[]): Promise<void>;
}

export function installFakeCore(handlers: Record<string, CommandHandler>): FakeCore {
  const calls: Call[] = [];
  let deliver: ((e: CoreEvent<unknown>) => void) | null = null;
  let nextEventId = 1;
  setTransport({
    call: async (cmd, args) => {
      calls.push({ cmd, args });
      if (cmd === "plugin:event|listen") return nextEventId++;
      if (cmd === "plugin:event|unlisten") return null;
      const handler = handlers[cmd];
      if (!handler) throw `Command ${cmd} not found`;
      return await handler(args);
    },
    startEvents: async (d) => {
      deliver = d;
    },
  });
  const listened = (event: string) =>
    calls.some((c) => c.cmd === "plugin:event|listen" && c.args.event === event);
  return {
    calls,
    callsOf: (cmd) => calls.filter((c) => c.cmd === cmd).map((c) => c.args),
    emit: (event, payload) => deliver?.({ event, payload }),
    listening: async (...events) => {
      for (let i = 0; i < 100 && !events.every(listened); i++) {
        await new Promise((resolve) => setTimeout(resolve, 0));
      }
      if (!events.every(listened)) throw new Error(`not listening to ${events.join(", ")}`);
    },
  };
}

/** A promise with its resolve and reject at hand, for answers that arrive when a test says. */
export function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (reason: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}
