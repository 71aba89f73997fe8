// A fake core behind the page API: commands answered by handlers keyed by command name (a
// thrown string is the core's error text), every call recorded, events emitted on demand.
// Handlers and recorded calls are typed by the command map, as the page's calls are.
import { setTransport, type CoreEvent } from "../core/api";
import type { AnswerOf, ArgsOf, CommandName, CoreEvents, EventName } from "../core/commands";

export type CommandHandler<C extends CommandName = CommandName> = (
  args: ArgsOf<C>,
) => AnswerOf<C> | Promise<AnswerOf<C>>;

/** Answers by command name; a command without one answers "Command NAME not found". */
export type FakeHandlers = { [C in CommandName]?: CommandHandler<C> };

export interface Call {
  cmd: CommandName;
  args: object;
}

export interface FakeCore {
  calls: Call[];
  callsOf: <C extends CommandName>(cmd: C) => ArgsOf<C>[];
  emit: <E extends EventName>(event: E, payload: CoreEvents[E]) => void;
  /** Resolves once every event name has a listener registered with the core. */
  listening: (...events: EventName[]) => Promise<void>;
}

export function installFakeCore(handlers: FakeHandlers): FakeCore {
  const calls: Call[] = [];
  let deliver: ((e: CoreEvent<unknown>) => void) | null = null;
  let nextEventId = 1;
  setTransport({
    call: async (cmd, args) => {
      calls.push({ cmd, args });
      if (cmd === "plugin:event|listen") return nextEventId++;
      if (cmd === "plugin:event|unlisten") return null;
      const handler = handlers[cmd] as CommandHandler | undefined;
      if (!handler) throw `Command ${cmd} not found`;
      return await handler(args);
    },
    startEvents: async (d) => {
      deliver = d;
    },
  });
  const listened = (event: EventName) =>
    calls.some(
      (c) => c.cmd === "plugin:event|listen" && "event" in c.args && c.args.event === event,
    );
  return {
    calls,
    callsOf: <C extends CommandName>(cmd: C) =>
      calls.filter((c) => c.cmd === cmd).map((c) => c.args as ArgsOf<C>),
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
