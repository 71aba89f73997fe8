// A value loaded from the core, of which only the newest load counts: each load takes a ticket
// when it starts, and an answer is applied only while no newer load has started since. Loads
// are not cancelled; a stale answer, or a stale failure, changes nothing. The failure of the
// newest load keeps the value it had and is held as `error`.
import { useCallback, useMemo, useRef, useState } from "react";
import { flushSync } from "react-dom";
import { useLatestGate } from "./useLatestGate";

export type LoadOutcome<T> =
  | { kind: "applied"; value: T }
  /** Answered after a newer load had started: dropped. */
  | { kind: "stale" }
  /** `current` says whether it was the newest load (its failure is then held as `error`). */
  | { kind: "failed"; error: unknown; current: boolean };

export type Fetch<T> = () => Promise<T>;

export interface LoadOptions {
  /** The answer is drawn in the task it arrives in, before the page's next paint, rather
   *  than in a later task of React's scheduler (the start's first list: its cards are then
   *  in the first paint). */
  drawAtOnce?: boolean;
}

export interface LatestLoad<T> {
  /** The newest answer applied, or the initial value until one is. */
  value: T;
  /** True from the start of a load until the newest one has settled (when tracked). */
  loading: boolean;
  /** The failure of the newest load, or null since it started or succeeded. */
  error: unknown;
  /** Starts a load now: from here on every earlier load is stale. */
  load: (fetch: Fetch<T>, options?: LoadOptions) => Promise<LoadOutcome<T>>;
  /** Takes the ticket now and fetches when the returned function is called (or never). */
  begin: (options?: LoadOptions) => (fetch: Fetch<T>) => Promise<LoadOutcome<T>>;
  /** Changes the value at once (entries known to be gone, an entry replaced). */
  update: (change: (current: T) => T) => void;
  /** The value as last set, for code that runs between a change and the next render. */
  current: () => T;
}

export interface LatestLoadOptions {
  /** The loading flag before the first load. Left out, the flag is not kept: starting a load
   *  then changes no state, so a list that reloads often redraws only when an answer comes. */
  loading?: boolean;
}

interface State<T> {
  value: T;
  loading: boolean;
  error: unknown;
}

export function useLatestLoad<T>(initial: T, options: LatestLoadOptions = {}): LatestLoad<T> {
  const tracksLoading = options.loading !== undefined;
  const [state, setState] = useState<State<T>>(() => ({
    value: initial,
    loading: options.loading ?? false,
    error: null,
  }));
  const now = useRef(initial);
  const gate = useLatestGate();

  const begin = useCallback(
    (options: LoadOptions = {}) => {
      const isCurrent = gate.begin();
      setState((s) =>
        s.error === null && (s.loading || !tracksLoading)
          ? s
          : { ...s, loading: tracksLoading, error: null },
      );
      return async (fetch: Fetch<T>): Promise<LoadOutcome<T>> => {
        let value: T;
        try {
          value = await fetch();
        } catch (error) {
          const current = isCurrent();
          if (current) setState((s) => ({ ...s, loading: false, error }));
          return { kind: "failed", error, current };
        }
        if (!isCurrent()) return { kind: "stale" };
        now.current = value;
        // The same value, settled, draws nothing again.
        const apply = () =>
          setState((s) =>
            s.value === value && !s.loading && s.error === null
              ? s
              : { value, loading: false, error: null },
          );
        if (options.drawAtOnce) flushSync(apply);
        else apply();
        return { kind: "applied", value };
      };
    },
    [gate, tracksLoading],
  );

  const load = useCallback(
    (fetch: Fetch<T>, options?: LoadOptions) => begin(options)(fetch),
    [begin],
  );

  const update = useCallback((change: (current: T) => T) => {
    const next = change(now.current);
    now.current = next;
    setState((s) => ({ ...s, value: next }));
  }, []);

  const current = useCallback(() => now.current, []);

  return useMemo(
    () => ({ ...state, load, begin, update, current }),
    [state, load, begin, update, current],
  );
}
