// The loads of which only the newest counts: answers and failures in every order of arrival.
import { act, renderHook } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { deferred } from "../test/fakeCore";
import { useLatestLoad, type LoadOutcome } from "./useLatestLoad";

function mounted(loading?: boolean) {
  return renderHook(() =>
    useLatestLoad<string>("initial", loading === undefined ? {} : { loading }),
  );
}

describe("useLatestLoad", () => {
  it.each([
    ["the older answers first", [0, 1]],
    ["the older answers last", [1, 0]],
  ])("keeps the newer load's answer when %s", async (_, order) => {
    const hook = mounted(false);
    const answers = [deferred<string>(), deferred<string>()];
    const outcomes: Array<Promise<LoadOutcome<string>>> = [];
    act(() => {
      outcomes.push(hook.result.current.load(() => answers[0].promise));
      outcomes.push(hook.result.current.load(() => answers[1].promise));
    });
    expect(hook.result.current.loading).toBe(true);
    for (const index of order) await act(async () => answers[index].resolve(`answer ${index}`));
    expect(hook.result.current.value).toBe("answer 1");
    expect(hook.result.current.loading).toBe(false);
    expect(await outcomes[0]).toEqual({ kind: "stale" });
    expect(await outcomes[1]).toEqual({ kind: "applied", value: "answer 1" });
  });

  it("holds the newest load's failure and keeps the value; a stale failure changes nothing", async () => {
    const hook = mounted(false);
    await act(() => hook.result.current.load(async () => "kept"));
    const older = deferred<string>();
    const newer = deferred<string>();
    let outcomes: Array<Promise<LoadOutcome<string>>> = [];
    act(() => {
      outcomes = [older, newer].map((d) => hook.result.current.load(() => d.promise));
    });
    await act(async () => newer.reject("database is locked"));
    expect(hook.result.current).toMatchObject({
      value: "kept",
      loading: false,
      error: "database is locked",
    });
    await act(async () => older.reject("older failure"));
    expect(hook.result.current.error).toBe("database is locked");
    expect(await outcomes[0]).toEqual({ kind: "failed", error: "older failure", current: false });
    expect(await outcomes[1]).toEqual({
      kind: "failed",
      error: "database is locked",
      current: true,
    });
  });

  it("counts a load as started when its ticket is taken, not when it fetches", async () => {
    const hook = mounted();
    let later!: ReturnType<typeof hook.result.current.begin>;
    const early = deferred<string>();
    let earlyOutcome!: Promise<LoadOutcome<string>>;
    act(() => {
      earlyOutcome = hook.result.current.load(() => early.promise);
      later = hook.result.current.begin();
    });
    await act(async () => early.resolve("asked before"));
    expect(await earlyOutcome).toEqual({ kind: "stale" });
    expect(hook.result.current.value).toBe("initial");
    await act(() => later(async () => "asked after"));
    expect(hook.result.current.value).toBe("asked after");
  });

  it("changes the value at once on an update, and a later answer replaces it", async () => {
    const hook = mounted();
    act(() => hook.result.current.update((value) => `${value}, edited`));
    expect(hook.result.current.current()).toBe("initial, edited");
    expect(hook.result.current.value).toBe("initial, edited");
    await act(() => hook.result.current.load(async () => "answer"));
    expect(hook.result.current.current()).toBe("answer");
  });

  it("keeps no loading flag unless asked to", () => {
    const hook = mounted();
    act(() => void hook.result.current.load(() => new Promise<string>(() => undefined)));
    expect(hook.result.current.loading).toBe(false);
    expect(mounted(true).result.current.loading).toBe(true);
  });
});
