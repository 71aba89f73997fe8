// Test hook of scripts/tests.d/45-window-script-dialogs.sh: asks a confirm in the English
// page, switches the interface to Chinese (stored, then a reload), asks a confirm and an alert
// there, and reports each answer with the page's language at the time.
(() => {
  const report = (text) => console.log("QS-DIALOG " + text);
  const loaded = new Promise((resolve) =>
    document.readyState === "complete" ? resolve() : window.addEventListener("load", resolve),
  );
  // The page's script sets <html lang> before its first render; wait for that render.
  const rendered = () =>
    new Promise((resolve) => {
      const check = () =>
        document.getElementById("root")?.childElementCount ? resolve() : setTimeout(check, 50);
      check();
    });
  // The box blocks the page; it is asked a moment later so the report above reaches the test.
  const ask = (kind, message) =>
    new Promise((resolve) =>
      setTimeout(() => resolve(kind === "confirm" ? confirm(message) : alert(message)), 200),
    );

  async function run() {
    await loaded;
    await rendered();
    const lang = document.documentElement.lang;
    if (localStorage.getItem("i18nextLng") !== "zh-CN") {
      report(`asking confirm lang=${lang}`);
      const answer = await ask("confirm", "Delete this note?");
      report(`answered confirm=${answer} lang=${lang}`);
      localStorage.setItem("i18nextLng", "zh-CN");
      location.reload();
      return;
    }
    report(`asking confirm lang=${lang}`);
    const answer = await ask("confirm", "确定要删除这条笔记吗？");
    report(`answered confirm=${answer} lang=${lang}`);
    report(`asking alert lang=${lang}`);
    await ask("alert", "保存失败");
    report(`answered alert lang=${lang}`);
  }

  run().catch((e) => report("FAIL hook " + String(e)));
})();
