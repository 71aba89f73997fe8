// Note statistics: counts of live notes in an optional date range, per category and per tag,
// the durations of recorded note actions, and the recording of an action.
#include "lib/commands/statistics_commands.h"

#include "db/paths.h"

namespace quillspire_lib::commands {

namespace {

// Extra WHERE fragments and their values; the placeholders are plain ?, so params must be bound in
// the order clauses were appended, after any earlier parameters of the statement.
struct DateBounds {
  std::string clauses;
  std::vector<db::Value> params;
};

// " AND DATE(column) >= ?" for the start and " AND DATE(column) <= ?" for the end, when given.
DateBounds date_bounds(const char* column, const std::optional<std::string>& start,
                       const std::optional<std::string>& end) {
  DateBounds bounds;
  // With only an end given, clauses is " AND DATE(created_at) <= ?" and params holds that one
  // value; with neither, both stay empty and the query is unfiltered.
  if (start) {
    bounds.clauses += std::string(" AND DATE(") + column + ") >= ?";
    bounds.params.push_back(db::Value::of(*start));
  }
  if (end) {
    bounds.clauses += std::string(" AND DATE(") + column + ") <= ?";
    bounds.params.push_back(db::Value::of(*end));
  }
  return bounds;
}

// An optional integer column read as a 32-bit count, NULL counting as 0.
Result<int32_t> count_or_zero(const db::Statement& row, int col) {
  // A value that does not fit 32 bits fails the whole row; NULL, which SUM gives when no note
  // matches, becomes 0.
  QS_TRY(value, row.get_opt_i32(col));
  return value.value_or(0);
}

// Days between the two dates; 30 when unknown, at least 1.
double day_span(db::Connection& connection, const std::optional<std::string>& start,
                const std::optional<std::string>& end) {
  constexpr double kDefaultSpan = 30.0;
  // Missing either bound falls back to 30 days, even when the other is given.
  if (!start || !end) return kDefaultSpan;
  // The parameters go end first, start second, so the result is end minus start in days.
  auto span = db::query_row(connection, "SELECT CAST((julianday(?) - julianday(?)) AS REAL)",
                            {db::Value::of(*end), db::Value::of(*start)},
                            [](const db::Statement& row) { return row.get_opt_f64(0); });
  // A failed query or a NULL difference, as from an unreadable date, also falls back to 30.
  const double days = span && *span ? **span : kDefaultSpan;
  // A same-day range gives 0 and an end before the start gives a negative span; both become 1, so
  // the division below never divides by zero or yields a negative average.
  return days > 0 ? days : 1.0;
}

}  // namespace

Result<void> record_note_action(AppHandle& app, int32_t note_id, std::string action_type,
                                std::optional<int32_t> duration_seconds) {
  // Each call inserts one row; the note id is not checked against the notes here.
  QS_TRY(connection, open_library(app));
  auto inserted = db::execute_with(
      connection,
      "INSERT INTO note_statistics (note_id, action_type, duration_seconds) VALUES (?1, ?2, ?3)",
      {db::Value::of(note_id), db::Value::of(action_type), db::Value::of(duration_seconds)});
  if (!inserted) return err("记录笔记操作失败: " + inserted.error());
  return {};
}

Result<NoteStatistics> get_note_statistics(AppHandle& app, std::optional<std::string> start_date,
                                           std::optional<std::string> end_date) {
  QS_TRY(connection, open_library(app));
  // The same range limits the total, today and last-seven-days counts alike.
  const DateBounds notes_in_range = date_bounds("created_at", start_date, end_date);
  NoteStatistics stats;
  auto counted = db::query_row(
      connection,
      "SELECT\n"
      "COUNT(*) as total_notes,\n"
      "SUM(CASE WHEN DATE(created_at) = DATE('now') THEN 1 ELSE 0 END) as today_created,\n"
      "SUM(CASE WHEN DATE(created_at) >= DATE('now', '-7 days') THEN 1 ELSE 0 END) as "
      "week_created\n"
      "FROM notes WHERE deleted_at IS NULL" +
          notes_in_range.clauses,
      notes_in_range.params, [&](const db::Statement& row) -> Result<void> {
        // COUNT(*) is never NULL, so the total is read as required, unlike the two SUM columns.
        QS_TRY(total, row.get_i32(0));
        QS_TRY(today, count_or_zero(row, 1));
        QS_TRY(week, count_or_zero(row, 2));
        stats.total_notes = total;
        stats.today_created = today;
        stats.week_created = week;
        return {};
      });
  if (!counted) return err("获取统计信息失败: " + counted.error());
  // With 45 notes and no range, this gives 45 / 30 = 1.5 per day.
  stats.avg_daily_created = stats.total_notes / day_span(connection, start_date, end_date);

  // The action rows are ranged on their own action_time column; WHERE 1=1 lets the clauses start
  // with AND.
  const DateBounds actions_in_range = date_bounds("action_time", start_date, end_date);
  // A failure here leaves both figures at zero: the counts are still answered.
  (void)db::query_row(connection,
                      "SELECT\n"
                      "SUM(duration_seconds) as total_duration,\n"
                      "AVG(duration_seconds) as avg_duration\n"
                      "FROM note_statistics WHERE 1=1" +
                          actions_in_range.clauses,
                      actions_in_range.params, [&](const db::Statement& row) -> Result<void> {
                        // SUM and AVG are NULL when no row matches or every duration is NULL, and
                        // are then reported as 0.
                        QS_TRY(total, row.get_opt_i64(0));
                        QS_TRY(average, row.get_opt_f64(1));
                        stats.total_duration_seconds = total.value_or(0);
                        stats.avg_session_duration_seconds = average.value_or(0.0);
                        return {};
                      });
  return stats;
}

Result<std::vector<CategoryStatistics>> get_category_statistics(AppHandle& app) {
  QS_TRY(connection, open_library(app));
  // The deleted_at test sits in the ON clause, not in WHERE, so a category whose notes are all in
  // the trash still gets a row, counted 0; notes without a category are not counted.
  return db::query_list(connection,
                        "SELECT c.id, c.name, COUNT(n.id) as note_count\n"
                        "FROM categories c\n"
                        "LEFT JOIN notes n ON c.id = n.category_id AND n.deleted_at IS NULL\n"
                        "GROUP BY c.id, c.name\n"
                        "ORDER BY note_count DESC",
                        {}, [](const db::Statement& row) -> Result<CategoryStatistics> {
                          QS_TRY(id, row.get_opt_i32(0));
                          QS_TRY(name, row.get_opt_text(1));
                          QS_TRY(count, row.get_i32(2));
                          return CategoryStatistics{id, std::move(name), count};
                        });
}

Result<std::vector<TagStatistics>> get_tag_statistics(AppHandle& app) {
  QS_TRY(connection, open_library(app));
  // A link to a trashed note joins with a NULL n.id, which COUNT(DISTINCT) skips, so such a tag
  // still appears with the count of its live notes only.
  return db::query_list(connection,
                        "SELECT t.id, t.name, COUNT(DISTINCT n.id) as note_count\n"
                        "FROM tags t\n"
                        "LEFT JOIN note_tags nt ON t.id = nt.tag_id\n"
                        "LEFT JOIN notes n ON nt.note_id = n.id AND n.deleted_at IS NULL\n"
                        "GROUP BY t.id, t.name\n"
                        "ORDER BY note_count DESC",
                        {}, [](const db::Statement& row) -> Result<TagStatistics> {
                          QS_TRY(id, row.get_i32(0));
                          QS_TRY(name, row.get_text(1));
                          QS_TRY(count, row.get_i32(2));
                          return TagStatistics{id, std::move(name), count};
                        });
}

}  // namespace quillspire_lib::commands
