import { makeImmediateTasks } from "./immediateTasks";

const TAG = "quillspire-immediate-task";

// A window whose posts arrive as a browser's do: in a later task, with the window as source.
class PostingWindow extends EventTarget {
  postMessage(data: unknown): void {
    setTimeout(() => this.deliver(data, this), 0);
  }
  deliver(data: unknown, source: unknown): void {
    this.dispatchEvent(Object.assign(new Event("message"), { data, source }));
  }
}

const settle = () => new Promise((resolve) => setTimeout(resolve, 20));

function setUp() {
  const target = new PostingWindow();
  const immediate = makeImmediateTasks(target as unknown as Window);
  const seen: unknown[] = [];
  target.addEventListener("message", (event) => seen.push((event as MessageEvent).data));
  return { target, immediate, seen };
}

describe("makeImmediateTasks", () => {
  it("runs tasks in their order, each in a task after the one that posted it", async () => {
    const { immediate, seen } = setUp();
    const ran: string[] = [];
    immediate(() => ran.push("first"));
    immediate(() => {
      ran.push("second");
      immediate(() => ran.push("posted by second"));
    });
    void Promise.resolve().then(() => ran.push("microtask"));
    ran.push("synchronous");
    await settle();
    expect(ran).toEqual(["synchronous", "microtask", "first", "second", "posted by second"]);
    // The posts are the tasks' own: the page's other listeners never see them.
    expect(seen).toEqual([]);
  });

  it.each([
    ["another text from the window", "other", "window"],
    ["the text from another frame", TAG, "frame"],
  ])("leaves %s to the page and runs no task", async (_case, data, from) => {
    const { target, immediate, seen } = setUp();
    const ran: string[] = [];
    immediate(() => ran.push("task"));
    target.deliver(data, from === "window" ? target : {});
    expect(ran).toEqual([]);
    expect(seen).toEqual([data]);
    await settle();
    expect(ran).toEqual(["task"]);
  });
});
