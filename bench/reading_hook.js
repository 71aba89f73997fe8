// Hook of bench/reading_bench.sh, injected into the real window. Drives the page as a reader
// does and prints one line per measurement ("QS-READ KIND MS"): a click on a book's card to the
// first chapter's text painted, a click on a book's card with a saved place (a later chapter,
// scrolled) to that chapter painted at its saved offset, a change to a chapter not loaded yet
// to its text painted, and the note-mark decoration of a chapter (the page's own user-timing
// entry). QS_BOOKS, QS_SAVED_CHAPTER, QS_CHANGE_BOOK, QS_MARKS_BOOK and QS_RUNS are prepended
// by the script.
(() => {
  const say = (text) => console.log("QS-READ " + text);
  const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  const frame = () => new Promise((resolve) => requestAnimationFrame(() => resolve()));
  const $ = (selector) => document.querySelector(selector);
  const $$ = (selector) => [...document.querySelectorAll(selector)];
  const loaded = new Promise((resolve) =>
    document.readyState === "complete" ? resolve() : window.addEventListener("load", resolve),
  );

  async function until(check, what, limit = 30000) {
    const started = performance.now();
    for (;;) {
      const value = check();
      if (value) return value;
      if (performance.now() - started > limit) throw new Error("timed out waiting for " + what);
      await sleep(5);
    }
  }

  // The first frame that starts after the DOM holds the text: the text was painted by then.
  async function paintedWhen(check, limit = 60000) {
    const started = performance.now();
    for (;;) {
      await frame();
      if (check()) {
        await frame();
        return performance.now();
      }
      if (performance.now() - started > limit) throw new Error("nothing painted in time");
    }
  }

  const chapterText = () =>
    ($('[data-testid="chapter-html"]')?.textContent.trim().length ?? 0) > 0 ||
    ($('[data-testid="markdown-content"]')?.textContent.trim().length ?? 0) > 0;
  const card = (title) =>
    $$('[data-testid="book-card"]').find((c) => c.textContent.includes(title));
  const button = (name) => $$("button").find((b) => b.textContent.trim() === name);

  // With QS_TRACE, the timeline of an opening, from the click: each command sent and
  // answered (with the answer's size), the page's thread busy for more than a frame, the
  // chapter's markup in the document, every frame, and the page's own user-timing entries.
  const tracing = typeof QS_TRACE !== "undefined";
  let timeline = null;
  const mark = (what) => timeline?.push([performance.now(), what]);
  function traceFrom(label) {
    if (!tracing) return () => undefined;
    timeline = [];
    const started = performance.now();
    let inDocument = false;
    const observer = new MutationObserver(() => {
      if (!inDocument && chapterText()) {
        inDocument = true;
        mark("chapter markup in the document");
      }
    });
    observer.observe(document.body, { childList: true, subtree: true });
    let last = performance.now();
    const channel = new MessageChannel();
    channel.port1.onmessage = () => {
      const now = performance.now();
      if (now - last > 16) mark(`page thread busy ${(now - last).toFixed(1)} ms`);
      last = now;
      if (timeline) channel.port2.postMessage(null);
    };
    channel.port2.postMessage(null);
    const onFrame = () => {
      if (!timeline) return;
      mark("frame");
      requestAnimationFrame(onFrame);
    };
    requestAnimationFrame(onFrame);
    return () => {
      const events = timeline;
      timeline = null;
      observer.disconnect();
      channel.port1.close();
      for (const entry of performance.getEntriesByType("measure")) {
        if (entry.startTime >= started) {
          events.push([entry.startTime, `${entry.name} ${entry.duration.toFixed(1)} ms`]);
        }
      }
      events.sort((a, b) => a[0] - b[0]);
      for (const [at, what] of events) say(`trace ${label} +${(at - started).toFixed(1)} ${what}`);
    };
  }

  async function openBook(title) {
    const target = await until(() => card(title), "the card of " + title);
    const endTrace = traceFrom(`open ${JSON.stringify(title)}`);
    const started = performance.now();
    target.click();
    const painted = await paintedWhen(chapterText);
    endTrace();
    return painted - started;
  }

  async function backToLibrary() {
    (await until(() => button("Back to Library"), "the back button")).click();
    await until(() => $('[data-testid="library-view"]'), "the library");
    await idle();
  }

  async function changeChapter(index) {
    await idle();
    const entries = $$('[data-testid="table-of-contents"] button');
    const title = entries[index].textContent.trim();
    const started = performance.now();
    entries[index].click();
    const painted = await paintedWhen(
      () => $('[data-testid="chapter-title"]')?.textContent.trim() === title && chapterText(),
    );
    return { ms: painted - started, title };
  }

  // Commands on their way to the core are counted, so a measurement starts only when the
  // core has answered everything (the library's reload after going back takes a while); with
  // QS_TRACE every command's time is printed.
  let pending = 0;
  function watchCommands() {
    const handler = window.webkit.messageHandlers.quillspire;
    const post = handler.postMessage.bind(handler);
    handler.postMessage = async (message) => {
      const started = performance.now();
      pending++;
      mark(`sent ${message.cmd}`);
      try {
        const answer = await post(message);
        mark(`answered ${message.cmd} ${answer?.length ?? 0} chars`);
        return answer;
      } finally {
        pending--;
        if (typeof QS_TRACE !== "undefined") {
          say(`command ${message.cmd} ${(performance.now() - started).toFixed(1)}`);
        }
      }
    };
  }

  async function idle() {
    for (let quiet = 0; quiet < 30; quiet = pending === 0 ? quiet + 1 : 0) await sleep(10);
  }

  const post = async (cmd, args) =>
    JSON.parse(await window.webkit.messageHandlers.quillspire.postMessage({ cmd, args }));

  // A saved place in the book: chapter QS_SAVED_CHAPTER at an offset halfway down what it can
  // scroll (at most 2,000 px), found once by opening it; then card click to that chapter
  // painted at that offset.
  async function savedPlace(title) {
    const books = (await post("get_books", {})).ok;
    const bookId = books.find((b) => b.title.includes(title)).id;
    await openBook(title);
    await sleep(300);
    const { title: chapterTitle } = await changeChapter(QS_SAVED_CHAPTER);
    const area = $('[data-testid="chapter-area"]');
    const offset = Math.floor(Math.min(2000, (area.scrollHeight - area.clientHeight) / 2));
    await sleep(300);
    await backToLibrary();
    for (let run = 0; run <= QS_RUNS; run++) {
      await post("save_reading_progress", {
        bookId,
        chapterIndex: QS_SAVED_CHAPTER,
        scrollOffset: offset,
      });
      const target = await until(() => card(title), "the card of " + title);
      const endTrace = traceFrom(`saved ${JSON.stringify(title)}`);
      const started = performance.now();
      target.click();
      const painted = await paintedWhen(() => {
        const shown = $('[data-testid="chapter-area"]');
        return (
          $('[data-testid="chapter-title"]')?.textContent.trim() === chapterTitle &&
          chapterText() &&
          shown &&
          Math.abs(shown.scrollTop - offset) <= 1
        );
      });
      endTrace();
      if (run > 0) say(`saved ${JSON.stringify(title)} ${offset}-px ${(painted - started).toFixed(1)}`);
      await sleep(300);
      await backToLibrary();
    }
  }

  async function run() {
    await loaded;
    watchCommands();
    localStorage.setItem("hasSeenFirstTimeHint", "true");
    await until(() => $$('[data-testid="book-card"]').length >= QS_BOOKS.length, "the cards");
    await idle();
    for (const title of QS_BOOKS) {
      for (let run = 0; run <= QS_RUNS; run++) {
        const ms = await openBook(title);
        // Run 0 warms the page's code paths up and is not counted.
        if (run > 0) say(`open ${JSON.stringify(title)} ${ms.toFixed(1)}`);
        await sleep(300);
        await backToLibrary();
      }
    }
    for (const title of QS_BOOKS) await savedPlace(title);
    for (let run = 0; run <= QS_RUNS; run++) {
      await openBook(QS_CHANGE_BOOK);
      await sleep(300);
      const { ms, title } = await changeChapter(3 + run);
      if (run > 0) say(`change ${JSON.stringify(title)} ${ms.toFixed(1)}`);
      await sleep(300);
      await changeChapter(0);
      await sleep(300);
      await backToLibrary();
    }
    for (let run = 0; run <= QS_RUNS; run++) {
      performance.clearMeasures("quillspire:chapter-marks");
      await openBook(QS_MARKS_BOOK);
      const entry = await until(
        () =>
          performance
            .getEntriesByName("quillspire:chapter-marks")
            .find((e) => e.detail && e.detail.notes > 0),
        "the marked chapter",
      );
      const marks = $$('[data-testid="chapter-html"] [data-note-id]').length;
      if (run > 0) {
        say(
          `marks ${entry.detail.notes}-notes ${entry.detail.length}-units ${marks}-marks ${entry.duration.toFixed(1)}`,
        );
      }
      await sleep(300);
      await backToLibrary();
    }
    say("done");
  }

  run().catch((error) => {
    say("FAIL " + (error && error.stack ? error.stack : error));
    say("done");
  });
})();
