// One load of the dashboard's numbers: the three statistics commands started together and
// answered as one snapshot, or not at all.
import { invoke } from "../core/api";
import type { CategoryStatistics, NoteStatistics, TagStatistics } from "../core/types";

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
export function noteStatisticsArgs(range: DateRange): Record<string, string> {
  const args: Record<string, string> = {};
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
    invoke<NoteStatistics>("get_note_statistics", noteStatisticsArgs(range)),
    // Category and tag counts are of all time: the range never limits them.
    invoke<CategoryStatistics[]>("get_category_statistics"),
    invoke<TagStatistics[]>("get_tag_statistics"),
  ]);
  return { statistics, categories, tags };
}
