// Links in book content never take the application away: a click on one goes nowhere, except
// a link to a place in the chapter, which scrolls the chapter area there.
import type { MouseEvent } from "react";

/** Finds the element a same-document link names, inside the chapter only. */
function fragmentTarget(column: HTMLElement, href: string): Element | null {
  let name = href.slice(1);
  try {
    name = decodeURIComponent(name);
  } catch {
    // Kept as written.
  }
  if (name === "") return null;
  for (const element of column.querySelectorAll("[id], a[name]")) {
    if (element.id === name || element.getAttribute("name") === name) return element;
  }
  return null;
}

/** The chapter column's click handler for the links in it. */
export function followChapterLink(
  event: MouseEvent<HTMLElement>,
  column: HTMLElement | null,
  area: HTMLElement | null,
): void {
  const link = (event.target as Element).closest?.("a, area");
  if (!link || !column?.contains(link)) return;
  event.preventDefault();
  const href = link.getAttribute("href") ?? link.getAttribute("xlink:href") ?? "";
  if (!href.startsWith("#") || !area) return;
  const target = fragmentTarget(column, href);
  if (!target) return;
  const offset = target.getBoundingClientRect().top - area.getBoundingClientRect().top;
  area.scrollTop += offset;
}
