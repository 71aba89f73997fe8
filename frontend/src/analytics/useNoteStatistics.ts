// The dashboard's state: the chosen date range and the last snapshot of numbers. Mounting and
// every change of the range start a load; only the newest load's answers are ever applied.
import { useCallback, useEffect, useState } from "react";
import { useTranslation } from "react-i18next";
import { useLatestLoad } from "../core/useLatestLoad";
import {
  loadStatistics,
  NO_RANGE,
  type DateRange,
  type StatisticsSnapshot,
} from "./statisticsLoad";

export interface NoteStatisticsState {
  range: DateRange;
  /** The last snapshot applied, or null while none has been. */
  snapshot: StatisticsSnapshot | null;
  /** True while the newest load runs. */
  loading: boolean;
  /** Why the newest load failed, or null. */
  failure: unknown;
  /** Loads the chosen range again. */
  retry: () => void;
  changeRange: (next: DateRange) => void;
}

export function useNoteStatistics(): NoteStatisticsState {
  const { i18n } = useTranslation();
  const [range, setRange] = useState<DateRange>(NO_RANGE);
  // The mount's load starts at once, so the first paint already shows it running. A slower
  // answer for a range no longer chosen never replaces the newer numbers, nor ends the loading
  // state of the load still running.
  const numbers = useLatestLoad<StatisticsSnapshot | null>(null, { loading: true });
  const { load: loadNumbers } = numbers;

  const load = useCallback(
    (next: DateRange) => {
      void loadNumbers(() => loadStatistics(next)).then((outcome) => {
        if (outcome.kind === "failed")
          console.error(i18n.t("analytics.loadStatsFailed"), outcome.error);
      });
    },
    [loadNumbers, i18n],
  );

  useEffect(() => load(NO_RANGE), [load]);

  const changeRange = useCallback(
    (next: DateRange) => {
      if (next.start === range.start && next.end === range.end) return;
      setRange(next);
      load(next);
    },
    [range, load],
  );

  const retry = useCallback(() => load(range), [load, range]);

  return {
    range,
    snapshot: numbers.value,
    loading: numbers.loading,
    failure: numbers.error,
    retry,
    changeRange,
  };
}
