// The dashboard's state: the chosen date range and the last snapshot of numbers. Mounting and
// every change of the range start a load; only the newest load's answers are ever applied.
import { useCallback, useEffect, useState } from "react";
import { useTranslation } from "react-i18next";
import { useLatestGate } from "../core/useLatestGate";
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
  changeRange(next: DateRange): void;
}

export function useNoteStatistics(): NoteStatisticsState {
  const { i18n } = useTranslation();
  const [range, setRange] = useState<DateRange>(NO_RANGE);
  const [snapshot, setSnapshot] = useState<StatisticsSnapshot | null>(null);
  // The mount's load starts at once, so the first paint already shows it running.
  const [loading, setLoading] = useState(true);
  const loads = useLatestGate();

  const load = useCallback(
    (next: DateRange) => {
      // A slower answer for a range no longer chosen must not replace the newer numbers,
      // nor end the loading state of the load still running.
      const isCurrent = loads.begin();
      loadStatistics(next)
        .then((answers) => {
          if (isCurrent()) setSnapshot(answers);
        })
        .catch((error) => console.error(i18n.t("analytics.loadStatsFailed"), error))
        .finally(() => {
          if (isCurrent()) setLoading(false);
        });
    },
    [loads, i18n],
  );

  useEffect(() => load(NO_RANGE), [load]);

  const changeRange = useCallback(
    (next: DateRange) => {
      if (next.start === range.start && next.end === range.end) return;
      setRange(next);
      setLoading(true);
      load(next);
    },
    [range, load],
  );

  return { range, snapshot, loading, changeRange };
}
