// Hook of bench/frame_gap_bench.sh: a requestAnimationFrame gap probe. Configuration:
// QS_CONFIG = { imports: [PATH...], bookId: N, chapter: { bookId, chapterId }, chapterRuns: N,
// repaints: N }. After 2 s of idle frames it moves the whole grid by one pixel `repaints` times
// (0), as a card added at the front moves every card, and measures each repaint as the longest
// time the page's thread gave no turn to a chain of messages in the 80 ms after the move
// (paint included, unlike a frame's callbacks). Then it asks the core to import every path (as
// the import button does)
// and, every 200 ms until every import has ended, issues one of get_books, get_notes,
// search_notes and save_reading_progress; then it asks for the chapter chapterRuns times (1),
// 300 ms apart. Reports
//   QS-PHASE NAME FRAMES MAX_GAP_MS GAPS_OVER_50 GAPS_OVER_100 SLOWEST_SYNC_ANSWER_MS
//   QS-DIST NAME P50 P90 P99 MAX UP_TO_17 UP_TO_33 UP_TO_50 UP_TO_100 OVER_100   (gaps, ms)
//   QS-REPAINT CARDS MEDIAN_MS MIN_MS MAX_MS   (when repaints > 0)
//   QS-IMPORTS COMPLETED FAILED SLOWEST_IMPORT_BOOK_ANSWER_MS
//   QS-CHAPTER ANSWER_MS   (each time the chapter was asked for)
//   QS-GAP PHASE AT_MS GAP_MS WHAT_CAME_BEFORE   (the longest gaps of a phase, longest first)
//   QS-DONE
// What came before a gap is the timeline of the gap and the 100 ms before it: events delivered
// (with the time their handlers took), answers (with the time since they were asked), the
// page's changes (nodes added or removed, attributes and texts changed, and in which part)
// and timer lateness over 20 ms (the page's thread was busy: script, style, layout or paint).
(() => {
  const gaps = [];
  const frameTimes = [];
  let last = null;
  let probing = true;
  const frame = (now) => {
    if (last !== null) {
      gaps.push(now - last);
      frameTimes.push(now);
    }
    last = now;
    if (probing) requestAnimationFrame(frame);
  };

  const timeline = [];
  const note = (text, at = performance.now()) => timeline.push({ at, text });
  const lateness = { expected: performance.now() + 10 };
  setInterval(() => {
    const now = performance.now();
    if (now - lateness.expected > 20) note(`timer late ${(now - lateness.expected).toFixed(0)}`);
    lateness.expected = now + 10;
  }, 10);
  // The test id of the nearest marked element around a change (the element's name without one).
  const partOf = (node) => {
    const element = node.nodeType === Node.ELEMENT_NODE ? node : node.parentElement;
    const marked = element && element.closest("[data-testid]");
    return marked ? marked.getAttribute("data-testid") : node.nodeName;
  };
  new MutationObserver((records) => {
    let nodes = 0;
    let changes = 0;
    for (const record of records) {
      if (record.type === "childList") nodes += record.addedNodes.length + record.removedNodes.length;
      else changes += 1;
    }
    const parts = new Set(records.map((record) => partOf(record.target)));
    note(`page changed: ${nodes} nodes, ${changes} attributes/texts in ${[...parts].join(",")}`);
  }).observe(document.documentElement, {
    childList: true,
    subtree: true,
    attributes: true,
    characterData: true,
  });
  (() => {
    const handler = window.webkit.messageHandlers.quillspire;
    const post = handler.postMessage.bind(handler);
    try {
      handler.postMessage = (message) => {
        const asked = performance.now();
        return post(message).finally(() =>
          note(`answer ${message.cmd} ${(performance.now() - asked).toFixed(0)}`),
        );
      };
    } catch (error) {
      note("answers not seen");
    }
  })();
  // The longest gaps among frames since..until, with their timelines.
  const explain = (name, since, until, count = 5) => {
    const chosen = gaps
      .map((gap, index) => ({ gap, index }))
      .slice(since, until)
      .filter(({ gap }) => gap > 50)
      .sort((a, b) => b.gap - a.gap)
      .slice(0, count);
    for (const { gap, index } of chosen) {
      const end = frameTimes[index];
      const start = end - gap - 100;
      const what = timeline
        .filter(({ at }) => at >= start && at <= end)
        .map(({ at, text }) => `${(at - end).toFixed(0)}: ${text}`)
        .join("; ");
      qsReport(`GAP ${name} ${end.toFixed(0)} ${gap.toFixed(1)} ${what}`);
    }
  };
  const answers = []; // of the synchronous commands
  let slowestImportAnswer = 0;
  const timed = async (cmd, args) => {
    const start = performance.now();
    const answer = await qsPost(cmd, args);
    const took = performance.now() - start;
    if (cmd === "import_book") slowestImportAnswer = Math.max(slowestImportAnswer, took);
    else answers.push(took);
    return answer;
  };
  const phase = (name, since, answersSince) => {
    const part = gaps.slice(since);
    const slowest = Math.max(0, ...answers.slice(answersSince));
    qsReport(
      `PHASE ${name} ${part.length} ${Math.max(0, ...part).toFixed(1)} ` +
        `${part.filter((g) => g > 50).length} ${part.filter((g) => g > 100).length} ${slowest.toFixed(1)}`,
    );
    const sorted = [...part].sort((a, b) => a - b);
    const at = (q) => (sorted.length ? sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))] : 0);
    const within = (low, high) => part.filter((g) => g > low && g <= high).length;
    qsReport(
      `DIST ${name} ${[at(0.5), at(0.9), at(0.99), at(1)].map((v) => v.toFixed(1)).join(" ")} ` +
        `${within(0, 17)} ${within(17, 33)} ${within(33, 50)} ${within(50, 100)} ${within(100, Infinity)}`,
    );
  };

  // Import ends are seen on their way to the page's own event delivery.
  const ended = new Map();
  let pageDeliver = window.__QUILLSPIRE_DELIVER__;
  Object.defineProperty(window, "__QUILLSPIRE_DELIVER__", {
    configurable: true,
    get: () => (message) => {
      const payload = message.payload || {};
      const delivered = performance.now();
      if (message.event === "import-error") ended.set(payload.book_id, "failed");
      if (message.event === "import-progress" && payload.status === "completed")
        ended.set(payload.book_id, "completed");
      if (typeof pageDeliver === "function") pageDeliver(message);
      note(
        `event ${message.event} ${payload.status || ""} handled in ${(performance.now() - delivered).toFixed(1)}`,
        delivered,
      );
    },
    set: (deliver) => {
      pageDeliver = deliver;
    },
  });

  // The longest stretch within ms during which the page's thread ran no message of a chain.
  const longestBusy = (ms) =>
    new Promise((resolve) => {
      const chain = new MessageChannel();
      const until = performance.now() + ms;
      let last = performance.now();
      let longest = 0;
      chain.port1.onmessage = () => {
        const now = performance.now();
        longest = Math.max(longest, now - last);
        last = now;
        if (now < until) chain.port2.postMessage(null);
        else resolve(longest);
      };
      chain.port2.postMessage(null);
    });
  const nextFrame = () => new Promise((resolve) => requestAnimationFrame(resolve));
  const measureRepaints = async (count) => {
    const grid = document.querySelector('[data-testid="book-grid"]');
    if (!grid || count <= 0) return;
    const took = [];
    for (let n = 0; n < count; n++) {
      await nextFrame();
      grid.style.transform = n % 2 === 0 ? "translateX(1px)" : "";
      took.push(await longestBusy(80));
      await qsSleep(50);
    }
    grid.style.transform = "";
    took.sort((a, b) => a - b);
    const cards = grid.querySelectorAll('[data-testid="book-card"]').length;
    qsReport(
      `REPAINT ${cards} ${took[took.length >> 1].toFixed(1)} ${took[0].toFixed(1)} ${took[took.length - 1].toFixed(1)}`,
    );
  };

  async function run() {
    await qsLoaded;
    // The window is shown once its page has painted; frames are counted from then on.
    await qsWaitFor(() => document.visibilityState === "visible", 30000);
    await qsSleep(1000);
    requestAnimationFrame(frame);
    await qsSleep(2000);
    phase("idle", 0, 0);
    explain("idle", 0, gaps.length, 2);
    await measureRepaints(QS_CONFIG.repaints || 0);

    let since = gaps.length;
    const ids = [];
    for (const path of QS_CONFIG.imports) {
      const answer = await timed("import_book", { filePath: path });
      if ("ok" in answer) ids.push(answer.ok);
    }
    const loop = [
      ["get_books", {}],
      ["get_notes", {}],
      ["search_notes", { request: { query: "probe" } }],
      ["save_reading_progress", { bookId: QS_CONFIG.bookId, chapterIndex: 0, scrollOffset: 10 }],
    ];
    const deadline = performance.now() + 600000;
    for (let n = 0; ids.some((id) => !ended.has(id)) && performance.now() < deadline; n++) {
      await timed(...loop[n % loop.length]);
      await qsSleep(200);
    }
    phase("imports", since, 0);
    explain("imports", since, gaps.length);
    const completed = ids.filter((id) => ended.get(id) === "completed").length;
    qsReport(
      `IMPORTS ${completed} ${QS_CONFIG.imports.length - completed} ${slowestImportAnswer.toFixed(0)}`,
    );

    await qsSleep(1000);
    since = gaps.length;
    const before = answers.length;
    for (let run = 0; run < (QS_CONFIG.chapterRuns || 1); run++) {
      await timed("get_chapter_content", QS_CONFIG.chapter);
      qsReport(`CHAPTER ${answers[answers.length - 1].toFixed(1)}`);
      await qsSleep(300);
    }
    phase("chapter", since, before);
    explain("chapter", since, gaps.length, 2);
    probing = false;
    qsReport("DONE");
  }
  run().catch((error) => qsReport("FAIL " + String(error)));
})();
