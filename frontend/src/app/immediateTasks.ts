// React's scheduler runs its tasks (a render, the rest of a render that yielded, the effects
// after it) through a MessageChannel when the page has no setImmediate. In WebKit a message
// on a MessageChannel goes to another process and back: 2-6 ms on an idle page here, tens of
// ms while the page starts, paid again by every task. The setImmediate installed here posts
// to the page's own window instead, which stays in the page's process; main.tsx imports this
// module before React's, whose scheduler picks the function up when its module runs.
const TAG = "quillspire-immediate-task";

type Task = () => void;

/** setImmediate for `target`: tasks run in their order, each in a task of its own. */
export function makeImmediateTasks(target: Window): (task: Task) => void {
  const queue: Task[] = [];
  target.addEventListener(
    "message",
    (event: MessageEvent) => {
      // Only the page's own posts; a message of a frame in the page never runs a task.
      if (event.source !== target || event.data !== TAG) return;
      event.stopImmediatePropagation();
      queue.shift()?.();
    },
    true,
  );
  return (task: Task) => {
    queue.push(task);
    target.postMessage(TAG, "*");
  };
}

if (typeof window !== "undefined" && !("setImmediate" in globalThis)) {
  Reflect.set(globalThis, "setImmediate", makeImmediateTasks(window));
}
