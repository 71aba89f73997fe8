// Guards a component against stale answers: each request takes a ticket, and only the ticket
// of the newest request is still current when its answer arrives.
import { useState } from "react";

export interface LatestGate {
  /** Starts a request; the returned check is true while no newer request has started. */
  begin: () => () => boolean;
}

export function createLatestGate(): LatestGate {
  let generation = 0;
  return {
    begin() {
      generation += 1;
      const mine = generation;
      return () => mine === generation;
    },
  };
}

export function useLatestGate(): LatestGate {
  const [gate] = useState(createLatestGate);
  return gate;
}
