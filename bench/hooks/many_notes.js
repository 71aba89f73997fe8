// Hook of bench/many_notes_bench.sh, in the real window or in chromium through the bridge (the
// commands are watched on whichever way the page has to the core). Configuration:
// QS_CONFIG = { book: TITLE, firstChapter: N, repeats: N, memoryWaitMs: MS, query: TEXT }.
// Drives the page as a reader does and reports, times in ms from the reader's action:
//   QS-OPENED TIME                      the book's first chapter painted (epoch ms), after a
//                                       click on its card; then nothing for memoryWaitMs
//   QS-M open PAINTED BUSY              the opening: chapter painted; the page busy until
//   QS-M search-first SENT_TO_DRAWN ANSWERED    the first search after the opening, typed
//   QS-M search-warm SENT_TO_DRAWN ANSWERED     the same search again
//   QS-M sidebar-category SENT_TO_DRAWN ANSWERED  a category chip on: the sidebar's list
//   QS-M sidebar-all SENT_TO_DRAWN ANSWERED       and off again: every note of the book
//   QS-M chapter PAINTED BUSY           a chapter not loaded yet, from its contents entry
//   QS-M highlight PAINTED SENT ANSWERED MARKED  Highlight on the selection toolbar to its mark
//                                       painted, and on the way: create_note sent, answered,
//                                       the mark in the page (a mutation of the chapter)
//   QS-DONE
// "Painted" is the first task after the frame that shows the change. An empty list (the open
// book has no notes) changes nothing on the page: "drawn" is the first task after the frame
// that follows the answer's handling (a chain of three messages, started as the answer comes:
// each runs after what the one before let queue, the render included). "Busy" is the time until
// every command the page sent since the action has been answered, the same chain has run after
// the last, and a frame has been drawn.
(() => {
  const $ = (selector) => document.querySelector(selector);
  const $$ = (selector) => [...document.querySelectorAll(selector)];

  // Every command of the page: name, sent, answered (the answer's text read).
  const calls = [];
  let pending = 0;
  const track = (cmd, answer) => {
    const call = { cmd, sent: qsNow(), answered: null };
    calls.push(call);
    pending++;
    return answer().finally(() => {
      call.answered = qsNow();
      pending--;
      // Started at once, so that it follows whatever the answer's handling queues.
      call.drawn = settled();
    });
  };
  const handler = window.webkit?.messageHandlers?.quillspire;
  if (handler) {
    const post = handler.postMessage.bind(handler);
    handler.postMessage = (message) => track(message.cmd, () => post(message));
  } else {
    const originalFetch = window.fetch.bind(window);
    window.fetch = (input, init) => {
      let cmd = null;
      try {
        cmd = JSON.parse(init?.body ?? "null")?.cmd ?? null;
      } catch {
        cmd = null;
      }
      if (!cmd) return originalFetch(input, init);
      return track(cmd, async () => {
        const response = await originalFetch(input, init);
        const text = await response.text();
        return new Response(text, { status: response.status, headers: response.headers });
      });
    };
  }
  // The hook's own calls (not counted among the page's).
  const post = async (cmd, args) => {
    if (handler) return qsPost(cmd, args);
    const response = await fetch("/__ipc", {
      method: "POST",
      headers: { "Content-Type": "application/json" },
      body: JSON.stringify({ cmd, args }),
    });
    return response.json();
  };

  // A frame, or 1 s without one (the page then says so: its figure is not a frame's).
  let missedFrames = 0;
  const frame = () =>
    new Promise((resolve) => {
      const timer = setTimeout(() => {
        missedFrames++;
        qsReport(`NOTE no frame for 1 s (${missedFrames} so far) in ${step}`);
        resolve();
      }, 1000);
      requestAnimationFrame(() => {
        clearTimeout(timer);
        resolve();
      });
    });
  const afterFrame = async () => {
    await frame();
    return new Promise((resolve) => setTimeout(() => resolve(qsNow()), 0));
  };
  const ping = () =>
    new Promise((resolve) => {
      const channel = new MessageChannel();
      channel.port1.onmessage = () => resolve();
      channel.port2.postMessage(null);
    });
  // The page's thread has run every task queued so far and those they queued in turn (a chain
  // of three messages: the answer's handling, the render it schedules, what that schedules),
  // then a frame was drawn.
  async function settled() {
    for (let n = 0; n < 3; n++) await ping();
    return afterFrame();
  }
  async function paintedWhen(check, limitMs = 120000) {
    const started = qsNow();
    for (;;) {
      await frame();
      if (check()) return afterFrame();
      if (qsNow() - started > limitMs) throw new Error("nothing painted in time");
    }
  }
  async function until(check, what, limitMs = 120000) {
    const started = qsNow();
    for (;;) {
      const value = check();
      if (value) return value;
      if (qsNow() - started > limitMs) throw new Error("timed out waiting for " + what);
      await qsSleep(5);
    }
  }
  // Busy until: every command sent since `since` answered and the page's thread settled, with
  // nothing more sent in the 150 ms after.
  async function busyUntil(since) {
    for (;;) {
      await until(() => pending === 0, "the answers");
      const end = await settled();
      await qsSleep(150);
      const later = calls.some((call) => call.sent > end);
      if (pending === 0 && !later) return end;
    }
  }
  async function idle() {
    await busyUntil(qsNow());
    await qsSleep(300);
  }
  // The newest call of `cmd` sent after `since`, once answered.
  const answeredCall = (cmd, since) =>
    until(
      () => calls.find((call) => call.cmd === cmd && call.sent >= since && call.answered !== null),
      "an answer of " + cmd,
    );

  const chapterText = () =>
    ($('[data-testid="chapter-html"]')?.textContent.trim().length ?? 0) > 0;
  const card = () =>
    $$('[data-testid="book-card"]').find((c) => c.textContent.includes(QS_CONFIG.book));
  const entries = () => $$('[data-testid="table-of-contents"] button');

  async function openBook() {
    const target = await until(card, "the card of " + QS_CONFIG.book);
    await idle();
    const started = qsNow();
    target.click();
    const painted = await paintedWhen(chapterText);
    qsReport(`OPENED ${painted.toFixed(1)}`);
    const busy = await busyUntil(started);
    qsReport(`M open ${(painted - started).toFixed(1)} ${(busy - started).toFixed(1)}`);
  }

  const searchBox = () => $('[data-testid="notes-sidebar"] input[type="text"]');
  function type(text) {
    const input = searchBox();
    const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set;
    setter.call(input, text);
    input.dispatchEvent(new Event("input", { bubbles: true }));
  }
  // A list asked of the core with `cmd` after `since`: sent to drawn, sent to answered.
  async function listDrawn(cmd, since) {
    const call = await answeredCall(cmd, since);
    const drawn = await call.drawn;
    return [drawn - call.sent, call.answered - call.sent];
  }
  async function search(label) {
    const since = qsNow();
    type(QS_CONFIG.query);
    const [drawn, answered] = await listDrawn("search_notes", since);
    qsReport(`M ${label} ${drawn.toFixed(1)} ${answered.toFixed(1)}`);
    await idle();
    type("");
    await idle();
  }
  async function sidebar() {
    const chip = await until(
      () => $('[data-testid="category-chips"] button'),
      "the category chips",
    );
    for (const label of ["sidebar-category", "sidebar-all"]) {
      const since = qsNow();
      chip.click();
      const [drawn, answered] = await listDrawn("get_notes", since);
      qsReport(`M ${label} ${drawn.toFixed(1)} ${answered.toFixed(1)}`);
      await idle();
    }
  }
  async function changeChapter(index) {
    const entry = await until(() => entries()[index], "chapter " + index);
    const title = entry.textContent.trim();
    const started = qsNow();
    entry.click();
    const painted = await paintedWhen(
      () => $('[data-testid="chapter-title"]')?.textContent.trim() === title && chapterText(),
    );
    const busy = await busyUntil(started);
    qsReport(`M chapter ${(painted - started).toFixed(1)} ${(busy - started).toFixed(1)}`);
    await idle();
  }
  // Selects some words of the n-th long paragraph as a reader's mouse does, then Highlight.
  async function highlight(n) {
    const paragraphs = $$('[data-testid="chapter-html"] p').filter(
      (p) => p.textContent.trim().length > 120 && !p.querySelector("[data-note-id]"),
    );
    if (paragraphs.length === 0) throw new Error("no paragraph to highlight");
    const paragraph = paragraphs[n % paragraphs.length];
    const walker = document.createTreeWalker(paragraph, NodeFilter.SHOW_TEXT);
    let node = walker.nextNode();
    while (node && node.textContent.trim().length < 60) node = walker.nextNode();
    if (!node) throw new Error("no text to select");
    const range = document.createRange();
    range.setStart(node, 10);
    range.setEnd(node, 50);
    const selection = window.getSelection();
    selection.removeAllRanges();
    selection.addRange(range);
    document.dispatchEvent(new MouseEvent("mouseup", { bubbles: true }));
    const button = await until(
      () => $('[data-testid="selection-toolbar"] button[aria-label="Highlight"]'),
      "the Highlight button",
    );
    const before = new Set($$("[data-note-id]").map((mark) => mark.getAttribute("data-note-id")));
    const fresh = () =>
      $$('[data-testid="chapter-html"] [data-note-id]').find(
        (mark) => !before.has(mark.getAttribute("data-note-id")),
      );
    // When the mark entered the page, apart from the frame that shows it.
    let marked = null;
    const observer = new MutationObserver(() => {
      if (marked === null && fresh() !== undefined) marked = qsNow();
    });
    observer.observe($('[data-testid="chapter-html"]'), { childList: true, subtree: true });
    const started = qsNow();
    button.click();
    const painted = await paintedWhen(() => fresh() !== undefined);
    observer.disconnect();
    const create = calls.find((call) => call.cmd === "create_note" && call.sent >= started);
    const since = (time) => (time == null ? "nan" : (time - started).toFixed(1));
    qsReport(
      `M highlight ${since(painted)} ${since(create?.sent)} ${since(create?.answered)} ${since(marked)}`,
    );
    // The open book goes back to having no notes.
    const id = Number(fresh()?.getAttribute("data-note-id"));
    step = `highlight ${n}: idle after it`;
    await idle();
    step = `highlight ${n}: deleting note ${id}`;
    if (Number.isInteger(id)) {
      await post("delete_note", { id });
      await post("permanently_delete_note", { id });
    }
  }

  // What the hook is doing; a step that takes more than 5 minutes ends the run with what it
  // was waiting for.
  let step = "loading";
  let stepSince = qsNow();
  const begin = (name) => {
    step = name;
    stepSince = qsNow();
  };
  const watchdog = setInterval(() => {
    if (qsNow() - stepSince < 300000) return;
    clearInterval(watchdog);
    const open = calls.filter((call) => call.answered === null).map((call) => call.cmd);
    qsReport(`FAIL stuck in ${step}: ${pending} commands unanswered (${open.join(", ")})`);
  }, 5000);

  async function run() {
    await qsLoaded;
    localStorage.setItem("hasSeenFirstTimeHint", "true");
    begin("the opening");
    await openBook();
    begin("the wait after the opening");
    await qsSleep(QS_CONFIG.memoryWaitMs);
    await idle();
    begin("the first search");
    await search("search-first");
    for (let n = 1; n < QS_CONFIG.repeats; n++) {
      begin("a warm search");
      await search("search-warm");
    }
    for (let n = 0; n < QS_CONFIG.repeats; n++) {
      begin("the sidebar");
      await sidebar();
    }
    for (let n = 0; n < QS_CONFIG.repeats; n++) {
      begin("chapter change " + n);
      await changeChapter(QS_CONFIG.firstChapter + n);
    }
    for (let n = 0; n < QS_CONFIG.repeats; n++) {
      begin("highlight " + n);
      await highlight(n);
    }
    clearInterval(watchdog);
    qsReport("DONE");
  }
  run().catch((error) => {
    clearInterval(watchdog);
    qsReport("FAIL " + (error && error.stack ? error.stack : error));
  });
})();
