// The number of columns of the library grid at the window's width: one, two from 768 px, three
// from 1024 px, four from 1280 px (the breakpoints of the grid's own classes), followed live.
import { useSyncExternalStore } from "react";

const BREAKPOINTS: ReadonlyArray<[minWidth: number, columns: number]> = [
  [1280, 4],
  [1024, 3],
  [768, 2],
];

const queries = () =>
  typeof window.matchMedia === "function"
    ? BREAKPOINTS.map(([minWidth]) => window.matchMedia(`(min-width: ${minWidth}px)`))
    : [];

function columnsNow(): number {
  const matched = queries().findIndex((query) => query.matches);
  return matched < 0 ? 1 : BREAKPOINTS[matched][1];
}

function subscribe(onChange: () => void): () => void {
  const watched = queries();
  for (const query of watched) query.addEventListener("change", onChange);
  return () => {
    for (const query of watched) query.removeEventListener("change", onChange);
  };
}

export function useGridColumns(): number {
  return useSyncExternalStore(subscribe, columnsNow);
}
