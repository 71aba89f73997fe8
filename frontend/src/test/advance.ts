// Moves vitest's fake clock on inside act: the timers due within `ms` fire and every answer of
// the fake core that they or earlier steps are waiting for is delivered, without wall-clock
// waiting, so the tests do not depend on the machine's load.
import { act } from "@testing-library/react";
import { vi } from "vitest";

export async function advance(ms = 0): Promise<void> {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(ms);
  });
}
