// Hook of the window benchmarks that wait for the library (bench/startup_bench.sh,
// library_load_bench.sh, window_memory_bench.sh). Configuration: QS_CONFIG = { cards: N,
// open: true|false }. Reports
//   QS-CARDS TIME N SENT ANSWERED   the frame after N book cards are on the page
//   QS-OPENED TIME                  (open) the reading view of the first card is shown
//   QS-READY TIME                   the page has been quiet for 2 s afterwards
(async () => {
  await qsLoaded;
  const wanted = QS_CONFIG.cards;
  if (wanted > 0) {
    if (!(await qsWaitFor(() => qsCards() >= wanted, 120000))) {
      qsReport(`FAIL only ${qsCards()} of ${wanted} cards`);
      return;
    }
    const painted = await qsNextFrame();
    qsReport(`CARDS ${painted.toFixed(1)} ${qsCards()} ${qsCommands.sent} ${qsCommands.answered}`);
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
