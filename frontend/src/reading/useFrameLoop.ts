// One loop on the animation frames at a time: `start` runs a step on every frame for a while,
// replacing the loop that ran; `stop` ends it. The loop ends with the component.
import { useCallback, useEffect, useMemo, useRef } from "react";

export interface FrameLoop {
  start: (duration: number, step: (now: number) => void) => void;
  stop: () => void;
}

export function useFrameLoop(): FrameLoop {
  const frame = useRef<number | null>(null);

  const stop = useCallback(() => {
    if (frame.current !== null) cancelAnimationFrame(frame.current);
    frame.current = null;
  }, []);

  const start = useCallback(
    (duration: number, step: (now: number) => void) => {
      stop();
      const started = performance.now();
      const tick = (now: number) => {
        if (now - started > duration) {
          frame.current = null;
          return;
        }
        step(now);
        frame.current = requestAnimationFrame(tick);
      };
      frame.current = requestAnimationFrame(tick);
    },
    [stop],
  );

  useEffect(() => stop, [stop]);

  return useMemo(() => ({ start, stop }), [start, stop]);
}
