// Test hook of scripts/tests.d/44-window-page-leave.sh: joins the page's own leave work with
// a save that starts only a moment after the close was asked for and is stored through a
// command, so the tag is in the library only when the window waited for the page's leave.
// QS_LEAVE is the tag's name, or "hang" for leave work that never settles.
(() => {
  const report = (text) => console.log("QS-LEAVE " + text);
  const post = (cmd, args) =>
    window.webkit.messageHandlers.quillspire
      .postMessage({ cmd, args: args || {} })
      .then((text) => JSON.parse(text));
  const loaded = new Promise((resolve) =>
    document.readyState === "complete" ? resolve() : window.addEventListener("load", resolve),
  );

  loaded.then(() => {
    const pageLeave = window.__quillspireLeave;
    if (typeof pageLeave !== "function") return report("FAIL the page installed no leave");
    window.__quillspireLeave = async () => {
      report("asked");
      await pageLeave();
      // Held by the page, as a request that never answers is, so it is never collected.
      if (QS_LEAVE === "hang") return (window.qsHangingLeave = new Promise(() => undefined));
      await new Promise((resolve) => setTimeout(resolve, 500));
      const answer = await post("create_tag", { name: QS_LEAVE, color: null });
      report("saved " + JSON.stringify(answer));
    };
    report("ready");
  });
})();
