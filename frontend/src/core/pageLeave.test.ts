// The page's leave: what the window's close and the browser's pagehide wait for, bounded per
// handler, and the commands sent meanwhile, which must outlive the page.
import { afterEach, describe, expect, it, vi } from "vitest";
import { invoke, setTransport } from "./api";
import {
  LEAVE_HANDLER_BOUND_MS,
  installPageLeave,
  onPageLeave,
  resetPageLeaveForTests,
} from "./pageLeave";

installPageLeave();

afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
  resetPageLeaveForTests();
  setTransport(null);
});

describe("page leave", () => {
  it("settles only once every handler's work has settled", async () => {
    const saved: string[] = [];
    let finishSlow!: () => void;
    onPageLeave(async () => {
      await new Promise<void>((resolve) => (finishSlow = resolve));
      saved.push("slow");
    });
    onPageLeave(() => {
      saved.push("sync");
    });
    let settled = false;
    const leave = window.__quillspireLeave!().then(() => (settled = true));
    await Promise.resolve();
    expect(saved).toEqual(["sync"]);
    expect(settled).toBe(false);
    finishSlow();
    await leave;
    expect(saved).toEqual(["sync", "slow"]);
  });

  it("goes on without a handler that never settles, throws or rejects", async () => {
    vi.useFakeTimers();
    const ran: string[] = [];
    onPageLeave(() => new Promise<void>(() => undefined));
    onPageLeave(() => {
      throw new Error("broken");
    });
    onPageLeave(() => Promise.reject(new Error("refused")));
    onPageLeave(() => {
      ran.push("last");
    });
    const error = vi.spyOn(console, "error").mockImplementation(() => undefined);
    let settled = false;
    const leave = window.__quillspireLeave!().then(() => (settled = true));
    await vi.advanceTimersByTimeAsync(LEAVE_HANDLER_BOUND_MS - 1);
    expect(settled).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    await leave;
    expect(ran).toEqual(["last"]);
    expect(error).toHaveBeenCalledTimes(2);
    error.mockRestore();
  });

  it("runs at pagehide, once while a leave is in progress, and no more after unsubscribing", async () => {
    const handler = vi.fn(async () => undefined);
    const unsubscribe = onPageLeave(handler);
    window.dispatchEvent(new Event("beforeunload"));
    window.dispatchEvent(new Event("pagehide"));
    await window.__quillspireLeave!();
    expect(handler).toHaveBeenCalledTimes(1);
    unsubscribe();
    window.dispatchEvent(new Event("pagehide"));
    await window.__quillspireLeave!();
    expect(handler).toHaveBeenCalledTimes(1);
  });

  it("sends the commands of a leave with keepalive, so they outlive the page", async () => {
    const sent: { cmd: string; keepalive: boolean | undefined }[] = [];
    vi.stubGlobal("fetch", async (_url: string, init: RequestInit) => {
      const { cmd } = JSON.parse(init.body as string) as { cmd: string };
      sent.push({ cmd, keepalive: init.keepalive });
      return new Response(JSON.stringify({ ok: null }));
    });
    setTransport(null);
    onPageLeave(async () => {
      await invoke("save_reading_progress", { bookId: 1, chapterIndex: 2, scrollOffset: 0 });
      await invoke("update_note", { request: { id: 3 } });
    });
    await invoke("get_books");
    await window.__quillspireLeave!();
    await invoke("get_books");
    expect(sent).toEqual([
      { cmd: "get_books", keepalive: false },
      { cmd: "save_reading_progress", keepalive: true },
      { cmd: "update_note", keepalive: true },
      { cmd: "get_books", keepalive: false },
    ]);
  });
});
