// The page's browser-storage values besides the language: whether the first-time hint was seen.
// Storage that cannot be used counts as empty and is written to silently.

export const FIRST_TIME_HINT_KEY = "hasSeenFirstTimeHint";

export function hasSeenFirstTimeHint(): boolean {
  try {
    return Boolean(window.localStorage.getItem(FIRST_TIME_HINT_KEY));
  } catch {
    return false;
  }
}

export function markFirstTimeHintSeen(): void {
  try {
    window.localStorage.setItem(FIRST_TIME_HINT_KEY, "true");
  } catch {
    // Without storage the hint shows again at the next start; nothing to report.
  }
}
