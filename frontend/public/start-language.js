// Run before the page's body is read: marks the document with the interface language stored
// under i18nextLng by the last change ("zh-CN", else English, as src/i18n/setup.ts reads it),
// so that the start's shell shows in that language before the page's script runs.
(function () {
  var language = "en";
  try {
    if (window.localStorage.getItem("i18nextLng") === "zh-CN") language = "zh-CN";
  } catch {
    // Storage that cannot be used leaves English.
  }
  document.documentElement.lang = language;
})();
