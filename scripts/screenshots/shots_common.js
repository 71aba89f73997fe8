// Helpers shared by the walks that window-screens.sh runs (window_hook.js, notes_hook.js,
// library_hook.js): the script puts this file between QS_SHOTS and the walk, so the walk's own
// scope sees them.
const log = (text) => console.log("QS-SHOTS " + text);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const post = async (cmd, args) =>
  JSON.parse(
    await window.webkit.messageHandlers.quillspire.postMessage({
      cmd,
      args: args || {},
    }),
  );
const loaded = new Promise((resolve) =>
  document.readyState === "complete"
    ? resolve()
    : window.addEventListener("load", resolve),
);
async function waitFor(find, what, ms = 15000) {
  for (let waited = 0; waited < ms; waited += 100) {
    const found = find();
    if (found) return found;
    await sleep(100);
  }
  throw new Error("not found: " + what);
}
