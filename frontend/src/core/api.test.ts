// The page API over a fake script-message handler: answers, errors, events, unlisten.
import { afterEach, describe, expect, it } from "vitest";
import { invoke, listen, setTransport } from "./api";

interface Posted {
  cmd: string;
  args: Record<string, unknown>;
}

function installWebkit(answer: (m: Posted) => unknown) {
  const posted: Posted[] = [];
  window.webkit = {
    messageHandlers: {
      quillspire: {
        postMessage: async (m: Posted) => {
          posted.push(m);
          return JSON.stringify(answer(m));
        },
      },
    },
  };
  setTransport(null);
  return posted;
}

afterEach(() => {
  delete window.webkit;
  delete window.__QUILLSPIRE_DELIVER__;
  setTransport(null);
});

describe("page API over the window's message handler", () => {
  it("resolves ok values and rejects with the plain error text", async () => {
    installWebkit((m) =>
      m.cmd === "get_books" ? { ok: [{ id: 1 }] } : { error: `Command ${m.cmd} not found` },
    );
    await expect(invoke("get_books")).resolves.toEqual([{ id: 1 }]);
    // @ts-expect-error: a name the core does not know does not compile.
    await expect(invoke("nope")).rejects.toBe("Command nope not found");
  });

  it("registers listeners with the core, delivers events by name and unlistens", async () => {
    const posted = installWebkit((m) => ({ ok: m.cmd === "plugin:event|listen" ? 7 : null }));
    const seen: unknown[] = [];
    const unlisten = await listen("import-progress", (e) => seen.push(e.payload));
    expect(posted[0]).toEqual({
      cmd: "plugin:event|listen",
      args: { event: "import-progress", target: { kind: "Any" }, handler: expect.any(Number) },
    });
    window.__QUILLSPIRE_DELIVER__!({ event: "import-progress", payload: 40 });
    window.__QUILLSPIRE_DELIVER__!({ event: "other", payload: 1 });
    unlisten();
    window.__QUILLSPIRE_DELIVER__!({ event: "import-progress", payload: 41 });
    expect(seen).toEqual([40]);
    expect(posted.at(-1)).toEqual({
      cmd: "plugin:event|unlisten",
      args: { event: "import-progress", eventId: 7 },
    });
  });
});

describe("the command map", () => {
  it("refuses wrong names, keys and records when the page is type-checked", () => {
    // Never run: the type check of the build fails if any of these lines compiles.
    const misuses = () => {
      // @ts-expect-error: get_notes takes categoryId, not categoryID.
      void invoke("get_notes", { categoryID: 1 });
      // @ts-expect-error: a request record's keys are snake_case.
      void invoke("create_note", { request: { title: "t", categoryId: 1 } });
      // @ts-expect-error: update_note's request needs the note's id.
      void invoke("update_note", { request: { title: "t" } });
      // @ts-expect-error: get_book_details needs its id.
      void invoke("get_book_details");
      // @ts-expect-error: the answer of get_books is a list of books, not a text.
      const text: Promise<string> = invoke("get_books");
      void text;
    };
    expect(misuses).toBeTypeOf("function");
  });
});
