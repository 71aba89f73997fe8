// Test hook of the window smoke test (scripts/tests.d/40-window-smoke.sh), injected by the
// shell only when QUILLSPIRE_TEST_HOOK names this file. It checks, from inside the real page,
// that the page came from the embedded files, that commands and events travel both ways and
// that browser storage survives a restart, and reports each check on the console, which the
// shell then writes to standard output. QS_PHASE ("first" or "second") is prepended by the test.
(() => {
  const report = (text) => console.log("QS-SMOKE " + text);
  const check = (name, ok, detail) =>
    report((ok ? "PASS " : "FAIL ") + name + (ok ? "" : " " + JSON.stringify(detail)));
  const post = async (cmd, args) =>
    JSON.parse(
      await window.webkit.messageHandlers.quillspire.postMessage({ cmd, args: args || {} }),
    );
  const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  // The moment of the first contentful paint, which the test compares with the moment the
  // window appeared.
  new PerformanceObserver((list, observer) => {
    for (const entry of list.getEntries()) {
      if (entry.name !== "first-contentful-paint") continue;
      observer.disconnect();
      report("painted " + (performance.timeOrigin + entry.startTime).toFixed(1));
    }
  }).observe({ type: "paint", buffered: true });
  const loaded = new Promise((resolve) =>
    document.readyState === "complete" ? resolve() : window.addEventListener("load", resolve),
  );

  async function run() {
    await loaded;
    // The page's script fills #root after load; on a busy machine that takes a while, so the
    // check waits for it (up to 10 s) instead of looking after a fixed pause.
    const root = document.getElementById("root");
    for (let i = 0; i < 100 && !(root && root.childElementCount > 0); i++) await sleep(100);
    check("origin", location.href.startsWith("quillspire://localhost/"), location.href);
    check(
      "page",
      root !== null && root.childElementCount > 0,
      document.body.innerHTML.slice(0, 200),
    );
    check(
      "label",
      window.__QUILLSPIRE_WINDOW_LABEL__ === "main",
      window.__QUILLSPIRE_WINDOW_LABEL__,
    );
    const script = document.querySelector('script[type="module"]');
    check(
      "module",
      script !== null && script.src.startsWith("quillspire://localhost/assets/"),
      script && script.src,
    );

    const version = await post("plugin:app|version");
    check("shell-command", version.ok === "0.1.0", version);
    const refused = await post("plugin:window|set_title", { label: "main", value: "x" });
    check(
      "refused",
      refused.error === "Command plugin:window|set_title not allowed by ACL",
      refused,
    );
    const unknown = await post("no_such_command");
    check("not-found", unknown.error === "Command no_such_command not found", unknown);
    const books = await post("get_books");
    check("core-command", "ok" in books || typeof books.error === "string", books);
    // Arguments nested past the bound are refused with a clear text; hostile nesting never
    // brings the window down. (WebKit drops a message nested 100,000 deep on its way to the
    // shell and never settles its promise, so the next command is what shows the window lives.)
    const nest = (levels) => {
      let value = [];
      for (let i = 1; i < levels; i++) value = [value];
      return value;
    };
    const deep = await post("get_tags", { x: nest(128) });
    check(
      "deep-arguments",
      deep.error === "the page's message nests values more than 128 levels deep",
      deep,
    );
    post("get_tags", { x: nest(100000) }).catch(() => {});
    const after = await post("get_tags");
    check("deep-survived", "ok" in after, after);
    // A task command answers from a runtime worker; the answer must still come back.
    const task = await post("import_book", { filePath: "/nonexistent/qs-smoke.txt" });
    check("task-command", typeof task.error === "string", task);

    // Events are observed on their way to the page's own delivery function, which the page
    // may install before or after this point.
    const seen = [];
    let pageDeliver = window.__QUILLSPIRE_DELIVER__;
    const observe = (message) => {
      seen.push(message);
      if (typeof pageDeliver === "function") pageDeliver(message);
    };
    Object.defineProperty(window, "__QUILLSPIRE_DELIVER__", {
      configurable: true,
      get: () => observe,
      set: (deliver) => {
        pageDeliver = deliver;
      },
    });
    const listened = await post("plugin:event|listen", {
      event: "qs-smoke",
      target: { kind: "Any" },
      handler: 1,
    });
    check("listen", typeof listened.ok === "number", listened);
    await post("plugin:event|emit", { event: "qs-smoke", payload: { phase: QS_PHASE } });
    for (let i = 0; i < 30 && seen.length === 0; i++) await sleep(100);
    check(
      "event",
      seen.length === 1 && seen[0].event === "qs-smoke" && seen[0].payload.phase === QS_PHASE,
      seen,
    );

    // The window stays on its own origin: a navigation elsewhere (one that would load at once)
    // and a new window are refused, and the page keeps running.
    const before = location.href;
    location.href = "about:blank";
    const opened = window.open("about:blank");
    await sleep(500);
    check("stays-on-origin", location.href === before && !opened, [location.href, String(opened)]);

    if (QS_PHASE === "first") {
      const size = [window.innerWidth, window.innerHeight];
      check("size", size[0] === 1400 && size[1] === 900, size);
      localStorage.setItem("qsSmokeStorage", "kept");
    } else {
      check(
        "storage",
        localStorage.getItem("qsSmokeStorage") === "kept",
        localStorage.getItem("qsSmokeStorage"),
      );
    }

    if (QS_PHASE === "first") {
      const windowed = await post("plugin:window|is_fullscreen", { label: "main" });
      check("starts-windowed", windowed.ok === false, windowed);
    }
    const set = await post("plugin:window|set_fullscreen", {
      label: "main",
      value: QS_PHASE === "second",
    });
    check("set-fullscreen", "ok" in set, set);
    if (QS_PHASE === "second") {
      let state = null;
      for (let i = 0; i < 30; i++) {
        state = await post("plugin:window|is_fullscreen", { label: "main" });
        if (state.ok === true) break;
        await sleep(100);
      }
      check("fullscreen", state.ok === true, state);
    }
    await sleep(300);
    report("done");
  }
  run().catch((error) => {
    check("hook", false, String(error));
    report("done");
  });
})();
