// Hook of bench/startup_bench.sh: prints the wall-clock time (ms since the epoch) of the
// page's first contentful paint, or of the first frame after load when no paint entry comes;
// once the page has loaded and painted, the page's own timeline (QS-TIMELINE, epoch ms):
// navigation start (the web process is up and asks for the page), the page received, its
// script started (the page's "page-script-started" mark: the script fetched and parsed),
// DOMContentLoaded (the script's module code has run; it is a module, so it runs just
// before), the frame's first render done (the "page-frame-rendered" mark). A page without
// the marks (the bare view) gives the time before in their place. Last, the arrival of the
// first library list's answer (the "page-first-list-answered" mark; the frame's render when
// there is none).
(() => {
  let reported = false;
  let loaded = false;
  const report = (epochMs, how) => {
    if (reported) return;
    reported = true;
    console.log("QS-PAINT " + epochMs.toFixed(1) + " " + how);
    timeline();
  };
  const timeline = () => {
    if (!reported || !loaded) return;
    const at = (ms) => (performance.timeOrigin + ms).toFixed(1);
    const mark = (name, before) => {
      const entry = performance.getEntriesByName(name, "mark")[0];
      return entry ? entry.startTime : before;
    };
    // A page given inline (the bare view) has no navigation entry: its steps read 0.
    const navigation = performance.getEntriesByType("navigation")[0];
    const received = navigation ? navigation.responseEnd : 0;
    const started = mark("page-script-started", received);
    const ran = navigation ? navigation.domContentLoadedEventStart : started;
    const rendered = mark("page-frame-rendered", ran);
    const listed = mark("page-first-list-answered", rendered);
    console.log("QS-TIMELINE " + [0, received, started, ran, rendered, listed].map(at).join(" "));
  };
  try {
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) {
        if (entry.name === "first-contentful-paint")
          report(performance.timeOrigin + entry.startTime, "fcp");
      }
    }).observe({ type: "paint", buffered: true });
  } catch (error) {
    // No paint timing: the frame fallback below answers.
  }
  window.addEventListener("load", () => {
    loaded = true;
    timeline();
    setTimeout(
      () =>
        requestAnimationFrame(() => report(performance.timeOrigin + performance.now(), "frame")),
      2000,
    );
  });
})();
