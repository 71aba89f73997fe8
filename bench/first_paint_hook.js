// Hook of bench/startup_bench.sh: prints the wall-clock time (ms since the epoch) of the
// page's first contentful paint, or of the first frame after load when no paint entry comes.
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
  window.addEventListener("load", () =>
    setTimeout(
      () =>
        requestAnimationFrame(() => report(performance.timeOrigin + performance.now(), "frame")),
      2000,
    ),
  );
})();
