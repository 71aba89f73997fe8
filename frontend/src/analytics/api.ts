// The dashboard's calls to the core: the note counts of a date range, and the all-time counts
// per category and per tag.
import { invoke } from "../core/api";
import type { ArgsOf } from "../core/commands";
import type { CategoryStatistics, NoteStatistics, TagStatistics } from "../core/types";

export function getNoteStatistics(range: ArgsOf<"get_note_statistics">): Promise<NoteStatistics> {
  return invoke("get_note_statistics", range);
}

export function getCategoryStatistics(): Promise<CategoryStatistics[]> {
  return invoke("get_category_statistics");
}

export function getTagStatistics(): Promise<TagStatistics[]> {
  return invoke("get_tag_statistics");
}
