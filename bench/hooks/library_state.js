// Hook of the window benchmarks that wait for the library (bench/startup_bench.sh,
// library_load_bench.sh, window_memory_bench.sh). Configuration: QS_CONFIG = { cards: N,
// open: true|false }. Reports
//   QS-CARDS TIME N SENT ANSWERED DRAWN
//                                   the frame after the grid holds N books and its cards
//                                   in view are drawn (DRAWN: the cards on the page)
//   QS-OPENED TIME                  (open) the reading view of the first card is shown
//   QS-READY TIME                   the page has been quiet for 2 s afterwards
(async () => {
  await qsLoaded;
  const wanted = QS_CONFIG.cards;
  if (wanted > 0) {
    if (!(await qsWaitFor(() => qsListed() >= wanted && qsCards() > 0, 120000))) {
      qsReport(`FAIL only ${qsListed()} of ${wanted} books`);
      return;
    }
    const painted = await qsNextFrame();
    qsReport(
      `CARDS ${painted.toFixed(1)} ${qsListed()} ${qsCommands.sent} ${qsCommands.answered} ${qsCards()}`,
    );
  }
  if (QS_CONFIG.open) {
    document.querySelector('[data-testid="book-card"]').click();
    if (!(await qsWaitFor(() => document.querySelector('[data-testid="reading-view"]'), 30000))) {
      qsReport("FAIL the reading view did not open");
      return;
    }
    qsReport(`OPENED ${(await qsNextFrame()).toFixed(1)}`);
  }
  await qsQuiet(2000, 60000);
  qsReport(`READY ${qsNow().toFixed(1)} ${qsCommands.sent} ${qsCommands.answered}`);
})();
