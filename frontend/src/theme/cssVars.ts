// Hover colours come from the palette at run time: components put them into custom properties
// on the element and Tailwind's hover variants read them (hover:bg-[var(--hover-bg)]).
import type { CSSProperties } from "react";

export function cssVars(vars: Record<`--${string}`, string>, base: CSSProperties = {}) {
  return { ...base, ...vars } as CSSProperties;
}
