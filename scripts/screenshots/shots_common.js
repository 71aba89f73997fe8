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
// The page with the first-time hint seen, in the walk's language: false when it reloads for
// the language (the walk starts again in the reloaded page).
async function pageInLanguage() {
  await loaded;
  localStorage.setItem("hasSeenFirstTimeHint", "true");
  if (localStorage.getItem("i18nextLng") === QS_SHOTS.language) return true;
  localStorage.setItem("i18nextLng", QS_SHOTS.language);
  location.reload();
  return false;
}
// Says when to take a picture, after the page settled, and gives the script time to take it.
async function shot(name, settle = 700) {
  await sleep(settle);
  log("shot " + name);
  await sleep(1500);
}
// Types into a field the way React hears it.
function typeInto(field, value) {
  const proto = Object.getPrototypeOf(field);
  Object.getOwnPropertyDescriptor(proto, "value").set.call(field, value);
  field.dispatchEvent(new Event("input", { bubbles: true }));
}
