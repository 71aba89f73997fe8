// Shared by the window benchmarks' hooks (the bench scripts prepend a configuration line and
// this file to a hook; the shell injects it with QUILLSPIRE_TEST_HOOK and writes the page's
// console to standard output). Every report is one line "QS-NAME ..." with times as
// milliseconds since the epoch.
const qsReport = (text) => console.log("QS-" + text);
const qsNow = () => performance.timeOrigin + performance.now();
const qsSleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const qsPost = async (cmd, args) =>
  JSON.parse(await window.webkit.messageHandlers.quillspire.postMessage({ cmd, args: args || {} }));
const qsLoaded = new Promise((resolve) =>
  document.readyState === "complete" ? resolve() : window.addEventListener("load", resolve),
);

// Resolves with true once check() holds (tested on every change of the page and every 50 ms),
// or with false after timeoutMs.
function qsWaitFor(check, timeoutMs) {
  return new Promise((resolve) => {
    const started = qsNow();
    const observer = new MutationObserver(test);
    const timer = setInterval(test, 50);
    function test() {
      const done = check();
      if (!done && qsNow() - started < timeoutMs) return;
      observer.disconnect();
      clearInterval(timer);
      resolve(done);
    }
    observer.observe(document.documentElement, { childList: true, subtree: true, attributes: true });
    test();
  });
}

// Resolves once the page has not changed for quietMs (or after timeoutMs).
function qsQuiet(quietMs, timeoutMs) {
  return new Promise((resolve) => {
    const started = qsNow();
    let last = qsNow();
    const observer = new MutationObserver(() => (last = qsNow()));
    observer.observe(document.documentElement, { childList: true, subtree: true, attributes: true, characterData: true });
    const timer = setInterval(() => {
      if (qsNow() - last < quietMs && qsNow() - started < timeoutMs) return;
      observer.disconnect();
      clearInterval(timer);
      resolve();
    }, 50);
  });
}

// The time of the next frame that is drawn after now.
const qsNextFrame = () =>
  new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(() => resolve(qsNow()))));

// Counts the page's own commands and answers by wrapping the message handler (0 when the
// handler cannot be wrapped).
const qsCommands = { sent: 0, answered: 0, firstSent: null, lastAnswered: null };
(() => {
  const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.quillspire;
  if (!handler) return;
  const post = handler.postMessage.bind(handler);
  try {
    handler.postMessage = (message) => {
      qsCommands.sent += 1;
      if (qsCommands.firstSent === null) qsCommands.firstSent = qsNow();
      return post(message).finally(() => {
        qsCommands.answered += 1;
        qsCommands.lastAnswered = qsNow();
      });
    };
  } catch (error) {
    // A read-only handler: the counts stay 0.
  }
})();

// Every card of the library view on the page.
const qsCards = () => document.querySelectorAll('[data-testid="book-card"]').length;
// The books the library grid holds: a large library draws only the cards in and near view,
// and its grid tells how many it holds (a page without that count: the cards on the page).
const qsListed = () => {
  const grid = document.querySelector('[data-testid="book-grid"][data-book-count]');
  return grid ? Number(grid.getAttribute("data-book-count")) : qsCards();
};
