// One load of the dashboard's numbers: the three statistics commands started together and
// answered as one snapshot, or not at all.
import type { ArgsOf } from "../core/commands";
import type { CategoryStatistics, NoteStatistics, TagStatistics } from "../core/types";
import { getCategoryStatistics, getNoteStatistics, getTagStatistics } from "./api";

/** The chosen date range; each bound a year-month-day text, or empty when not set. */
export interface DateRange {
  start: string;
  end: string;
}

export const NO_RANGE: DateRange = { start: "", end: "" };

export interface StatisticsSnapshot {
  statistics: NoteStatistics;
  categories: CategoryStatistics[];
  tags: TagStatistics[];
}

/** The arguments of `get_note_statistics`: a bound that is not set is left out. */
export function noteStatisticsArgs(range: DateRange): ArgsOf<"get_note_statistics"> {
  const args: ArgsOf<"get_note_statistics"> = {};
  if (range.start) args.startDate = range.start;
  if (range.end) args.endDate = range.end;
  return args;
}

/**
 * Resolves with all three answers once every one has arrived, in whatever order they come;
 * rejects with the first failure, so a load with any failed answer yields nothing to apply.
 */
export async function loadStatistics(range: DateRange): Promise<StatisticsSnapshot> {
  const [statistics, categories, tags] = await Promise.all([
    getNoteStatistics(noteStatisticsArgs(range)),
    // Category and tag counts are of all time: the range never limits them.
    getCategoryStatistics(),
    getTagStatistics(),
  ]);
  return { statistics, categories, tags };
}
