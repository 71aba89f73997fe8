// Hook of bench/page_turn_bench.sh: opens the book of QS_CONFIG = { book: TITLE, chapter: N }
// at chapter N, scrolled to its top, and reports what the page sees of the page turns that the
// script then sends as real keys:
//   QS-READY TIME X Y        the chapter is painted; X,Y: the centre of the chapter area
//   QS-KEYDOWN TIME KEY      a key reached the page
//   QS-SCROLLED TIME TOP     the chapter area scrolled (one line per scroll event)
(async () => {
  await qsLoaded;
  localStorage.setItem("hasSeenFirstTimeHint", "true");
  const $ = (selector) => document.querySelector(selector);
  const card = () =>
    [...document.querySelectorAll('[data-testid="book-card"]')].find((c) =>
      c.textContent.includes(QS_CONFIG.book),
    );
  const text = () => ($('[data-testid="chapter-html"]')?.textContent.trim().length ?? 0) > 0;
  if (!(await qsWaitFor(card, 60000))) return qsReport("FAIL no card of " + QS_CONFIG.book);
  card().click();
  if (!(await qsWaitFor(text, 60000))) return qsReport("FAIL the book did not open");
  const entries = () => document.querySelectorAll('[data-testid="table-of-contents"] button');
  if (!(await qsWaitFor(() => entries().length > QS_CONFIG.chapter, 30000)))
    return qsReport("FAIL no chapter " + QS_CONFIG.chapter);
  const title = entries()[QS_CONFIG.chapter].textContent.trim();
  entries()[QS_CONFIG.chapter].click();
  const shown = () => $('[data-testid="chapter-title"]')?.textContent.trim() === title && text();
  if (!(await qsWaitFor(shown, 30000))) return qsReport("FAIL chapter " + title + " not shown");
  await qsQuiet(1000, 30000);
  const area = $('[data-testid="chapter-area"]');
  area.scrollTop = 0;
  window.addEventListener("keydown", (event) => qsReport(`KEYDOWN ${qsNow().toFixed(1)} ${event.key}`), true);
  area.addEventListener("scroll", () => qsReport(`SCROLLED ${qsNow().toFixed(1)} ${area.scrollTop}`));
  await qsNextFrame();
  const box = area.getBoundingClientRect();
  qsReport(
    `READY ${qsNow().toFixed(1)} ${Math.round(box.left + box.width / 2)} ${Math.round(box.top + box.height / 2)}`,
  );
})();
