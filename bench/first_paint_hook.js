// Hook of bench/startup_bench.sh: prints the wall-clock time (ms since the epoch) of the
// page's first contentful paint, or of the first frame after load when no paint entry comes;
// after the load, the page's own timeline (QS-TIMELINE, epoch ms): navigation start (the web
// process is up and asks for the page), the script received, DOMContentLoaded (the script has
// run; it is a module, so it runs just before).
(() => {
  let reported = false;
  const report = (epochMs, how) => {
    if (reported) return;
    reported = true;
    console.log("QS-PAINT " + epochMs.toFixed(1) + " " + how);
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
    const at = (ms) => (performance.timeOrigin + ms).toFixed(1);
    const navigation = performance.getEntriesByType("navigation")[0];
    const script = performance
      .getEntriesByType("resource")
      .find((entry) => entry.initiatorType === "script" || entry.name.endsWith(".js"));
    console.log(
      "QS-TIMELINE " +
        [0, script ? script.responseEnd : navigation.responseEnd, navigation.domContentLoadedEventStart]
          .map(at)
          .join(" "),
    );
    setTimeout(
      () =>
        requestAnimationFrame(() => report(performance.timeOrigin + performance.now(), "frame")),
      2000,
    );
  });
})();
