// Hook of bench/frame_gap_bench.sh: a requestAnimationFrame gap probe. Configuration:
// QS_CONFIG = { imports: [PATH...], bookId: N, chapter: { bookId, chapterId } }. After 2 s of
// idle frames it asks the core to import every path (as the import button does) and, every
// 200 ms until every import has ended, issues one of get_books, get_notes, search_notes and
// save_reading_progress; then it asks for the chapter. Reports
//   QS-PHASE NAME FRAMES MAX_GAP_MS GAPS_OVER_50 GAPS_OVER_100 SLOWEST_SYNC_ANSWER_MS
//   QS-IMPORTS COMPLETED FAILED SLOWEST_IMPORT_BOOK_ANSWER_MS
//   QS-DONE
(() => {
  const gaps = [];
  let last = null;
  let probing = true;
  const frame = (now) => {
    if (last !== null) gaps.push(now - last);
    last = now;
    if (probing) requestAnimationFrame(frame);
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
  };

  // Import ends are seen on their way to the page's own event delivery.
  const ended = new Map();
  let pageDeliver = window.__QUILLSPIRE_DELIVER__;
  Object.defineProperty(window, "__QUILLSPIRE_DELIVER__", {
    configurable: true,
    get: () => (message) => {
      const payload = message.payload || {};
      if (message.event === "import-error") ended.set(payload.book_id, "failed");
      if (message.event === "import-progress" && payload.status === "completed")
        ended.set(payload.book_id, "completed");
      if (typeof pageDeliver === "function") pageDeliver(message);
    },
    set: (deliver) => {
      pageDeliver = deliver;
    },
  });

  async function run() {
    await qsLoaded;
    // The window is shown once its page has painted; frames are counted from then on.
    await qsWaitFor(() => document.visibilityState === "visible", 30000);
    await qsSleep(1000);
    requestAnimationFrame(frame);
    await qsSleep(2000);
    phase("idle", 0, 0);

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
    const completed = ids.filter((id) => ended.get(id) === "completed").length;
    qsReport(`IMPORTS ${completed} ${QS_CONFIG.imports.length - completed} ${slowestImportAnswer.toFixed(0)}`);

    await qsSleep(1000);
    since = gaps.length;
    const before = answers.length;
    await timed("get_chapter_content", QS_CONFIG.chapter);
    await qsSleep(300);
    phase("chapter", since, before);
    probing = false;
    qsReport("DONE");
  }
  run().catch((error) => qsReport("FAIL " + String(error)));
})();
