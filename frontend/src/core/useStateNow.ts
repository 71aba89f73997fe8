// State whose latest value can also be read at once, through a ref: calls that await read what
// the latest change left, not what the render they started from saw.
import { useCallback, useRef, useState, type RefObject } from "react";

export function useStateNow<T>(initial: T): [T, (next: T) => void, RefObject<T>] {
  const [value, setValue] = useState(initial);
  const now = useRef(initial);
  const set = useCallback((next: T) => {
    now.current = next;
    setValue(next);
  }, []);
  return [value, set, now];
}
