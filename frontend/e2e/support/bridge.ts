// The test bridge from the tests' side: starts build/quillspire-bridge on a free port with its
// own data directory, and talks to the core through it (commands, the scripted file dialog,
// the event stream) without going through the page.
import { spawn, type ChildProcess } from "node:child_process";
import { existsSync } from "node:fs";
import { createInterface } from "node:readline";
import { bridgePath } from "./paths";

/** The answer of one command, exactly as the bridge sends it. */
export type Answer = { ok: unknown } | { error: string };

export interface CoreEvent {
  event: string;
  payload: unknown;
}

export class Bridge {
  private constructor(
    readonly url: string,
    private readonly child: ChildProcess,
  ) {}

  /** Starts the bridge with `dataHome` as XDG_DATA_HOME; resolves once it prints its address. */
  static start(dataHome: string): Promise<Bridge> {
    if (!existsSync(bridgePath)) {
      return Promise.reject(
        new Error(`${bridgePath} has not been built (make build, or set QUILLSPIRE_BRIDGE)`),
      );
    }
    return new Promise((resolve, reject) => {
      const child = spawn(bridgePath, ["--port", "0"], {
        env: { ...process.env, XDG_DATA_HOME: dataHome },
        stdio: ["ignore", "pipe", "pipe"],
      });
      const stderr: Buffer[] = [];
      child.stderr.on("data", (chunk: Buffer) => stderr.push(chunk));
      const timer = setTimeout(() => {
        child.kill("SIGKILL");
        reject(new Error("the bridge did not print its address within 10 s"));
      }, 10_000);
      const onExit = (code: number | null) => {
        clearTimeout(timer);
        reject(new Error(`the bridge exited (${code}): ${Buffer.concat(stderr).toString()}`));
      };
      child.on("error", (error) => {
        clearTimeout(timer);
        reject(error);
      });
      child.on("exit", onExit);
      const lines = createInterface({ input: child.stdout });
      lines.once("line", (line) => {
        clearTimeout(timer);
        const match = /^listening on (http:\/\/127\.0\.0\.1:\d+\/)$/.exec(line.trim());
        if (!match) {
          child.kill("SIGKILL");
          reject(new Error(`unexpected first line from the bridge: ${line}`));
          return;
        }
        child.off("exit", onExit);
        // Keep draining its output, so a chatty bridge never blocks on a full pipe.
        lines.on("line", () => undefined);
        resolve(new Bridge(match[1], child));
      });
    });
  }

  stop(): Promise<void> {
    const child = this.child;
    return new Promise((resolve) => {
      if (child.exitCode !== null || child.signalCode !== null) return resolve();
      const timer = setTimeout(() => child.kill("SIGKILL"), 3000);
      child.once("exit", () => {
        clearTimeout(timer);
        resolve();
      });
      child.kill("SIGTERM");
    });
  }

  /** One command, answered as the bridge answers it: {ok} or {error}. */
  async call(cmd: string, args: Record<string, unknown> = {}): Promise<Answer> {
    const response = await fetch(new URL("__ipc", this.url), {
      method: "POST",
      headers: { "Content-Type": "application/json" },
      body: JSON.stringify({ cmd, args }),
    });
    return (await response.json()) as Answer;
  }

  /** One command; its value, or an Error carrying the core's text. */
  async invoke<T = unknown>(cmd: string, args: Record<string, unknown> = {}): Promise<T> {
    const answer = await this.call(cmd, args);
    if ("error" in answer) throw new Error(`${cmd} failed: ${answer.error}`);
    return answer.ok as T;
  }

  /** Scripts the next file dialog: it answers `path`, or a cancelled choice for null. */
  async pickFile(path: string | null): Promise<void> {
    const response = await fetch(new URL("__test/pick-file", this.url), {
      method: "POST",
      headers: { "Content-Type": "application/json" },
      body: JSON.stringify({ path }),
    });
    if (!response.ok) throw new Error(`pick-file answered ${response.status}`);
  }

  /** Subscribes to the core's events; resolves once the stream is open. */
  async events(): Promise<EventStream> {
    const controller = new AbortController();
    const response = await fetch(new URL("__events", this.url), { signal: controller.signal });
    if (!response.ok || !response.body) throw new Error(`events answered ${response.status}`);
    return new EventStream(response.body, controller);
  }
}

/** The bridge's server-sent events, read as they come; `next` waits for a matching one. */
export class EventStream {
  private readonly seen: CoreEvent[] = [];
  private readonly waiters = new Set<() => void>();
  private ended = false;

  constructor(
    body: ReadableStream<Uint8Array>,
    private readonly controller: AbortController,
  ) {
    void this.read(body);
  }

  private async read(body: ReadableStream<Uint8Array>) {
    const decoder = new TextDecoder();
    let buffer = "";
    const reader = body.getReader();
    try {
      for (;;) {
        const { done, value } = await reader.read();
        if (done) break;
        buffer += decoder.decode(value, { stream: true });
        let end: number;
        while ((end = buffer.indexOf("\n\n")) >= 0) {
          const frame = buffer.slice(0, end);
          buffer = buffer.slice(end + 2);
          for (const line of frame.split("\n")) {
            if (line.startsWith("data: ")) this.seen.push(JSON.parse(line.slice(6)) as CoreEvent);
          }
          this.wake();
        }
      }
    } catch {
      // Aborted by close(), or the bridge went away: waiters see the end below.
    }
    this.ended = true;
    this.wake();
  }

  private wake() {
    for (const waiter of [...this.waiters]) waiter();
  }

  /** The first event, from the start of the stream, for which `match` holds. */
  next(match: (event: CoreEvent) => boolean, timeoutMs = 60_000): Promise<CoreEvent> {
    return new Promise((resolve, reject) => {
      const check = () => {
        const found = this.seen.find(match);
        if (found) return finish(() => resolve(found));
        if (this.ended) return finish(() => reject(new Error("the event stream ended")));
      };
      const timer = setTimeout(
        () => finish(() => reject(new Error(`no matching event within ${timeoutMs} ms`))),
        timeoutMs,
      );
      const finish = (settle: () => void) => {
        clearTimeout(timer);
        this.waiters.delete(check);
        settle();
      };
      this.waiters.add(check);
      check();
    });
  }

  close() {
    this.controller.abort();
  }
}
