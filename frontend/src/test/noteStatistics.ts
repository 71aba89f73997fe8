// A `NoteStatistics` answer for fake cores: every figure 0 but those given.
import type { NoteStatistics } from "../core/types";

export function noteStatistics(fields: Partial<NoteStatistics> = {}): NoteStatistics {
  return {
    total_notes: 0,
    today_created: 0,
    week_created: 0,
    avg_daily_created: 0,
    total_duration_seconds: 0,
    avg_session_duration_seconds: 0,
    ...fields,
  };
}
