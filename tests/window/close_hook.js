// Test hook of scripts/tests.d/43-window-close-while-busy.sh: sends a long run of tag
// creations without waiting for their answers, then a shell command, whose answer means the
// shell has received every call before it, and reports how many creations were answered by
// then. The test closes the window at that moment; every creation must still be stored.
(() => {
  const report = (text) => console.log("QS-CLOSE " + text);
  const post = (cmd, args) =>
    window.webkit.messageHandlers.quillspire
      .postMessage({ cmd, args: args || {} })
      .then((text) => JSON.parse(text));
  const loaded = new Promise((resolve) =>
    document.readyState === "complete" ? resolve() : window.addEventListener("load", resolve),
  );

  async function run() {
    await loaded;
    const count = QS_CREATES;
    let answered = 0;
    for (let i = 0; i < count; i++) {
      const name = "close-check " + String(i).padStart(5, "0");
      post("create_tag", { name, color: null }).then(() => answered++);
    }
    const version = await post("plugin:app|version");
    report(`received version=${version.ok} answered=${answered} of=${count}`);
  }

  run().catch((e) => report("FAIL hook " + String(e)));
})();
