// Note statistics over notes and actions seeded with fixed dates, and the action log.
#include "lib/commands/library_fixture.h"

namespace quillspire_test {
namespace {

using quillspire_lib::Json;
using quillspire_lib::OJson;

// Checks the statistics commands against notes and view actions seeded with fixed or now-relative
// dates, and checks record_note_action against the note_statistics log. The helpers paste their
// arguments into SQL: created_at and duration go in unquoted, while the action time is quoted. A
// caller therefore passes an SQL expression for created_at and may pass NULL as a duration.
class StatisticsTest : public LibraryTest {
 protected:
  // `count` live notes created on `date` (a date expression of the database).
  void seed_notes(int how_many, const std::string& created_at, std::optional<int> category = {}) {
    // created_at is inserted as written, so it must be a quoted literal or an expression such as
    // datetime('now'). A missing category stores NULL.
    for (int i = 0; i < how_many; ++i) {
      exec("INSERT INTO notes (title, created_at, category_id) VALUES ('n', " + created_at + ", " +
           (category ? std::to_string(*category) : "NULL") + ")");
    }
  }
  void seed_action(int note, const std::string& at, const std::string& duration) {
    exec(
        "INSERT INTO note_statistics (note_id, action_type, action_time, duration_seconds) "
        "VALUES (" +
        std::to_string(note) + ", 'view', '" + at + "', " + duration + ")");
  }
};

TEST_F(StatisticsTest, EmptyLibrary) {
  EXPECT_EQ(ok("get_note_statistics"),
            OJson::parse(R"({"total_notes":0,"today_created":0,"week_created":0,
                "avg_daily_created":0.0,"total_duration_seconds":0,
                "avg_session_duration_seconds":0.0})"));
  // Category statistics list the library's four categories even when there are no notes, while tag
  // statistics are empty when there are no tags.
  EXPECT_EQ(ok("get_category_statistics").size(), 4u);
  EXPECT_EQ(ok("get_tag_statistics"), OJson::array());
}

TEST_F(StatisticsTest, CountsDaySpanAndDurations) {
  seed_notes(60, "'2024-01-15 08:00:00'");
  seed_notes(2, "'2023-12-31 23:59:59'");
  seed_notes(3, "datetime('now')");
  seed_notes(1, "datetime('now', '-6 days')");
  seed_notes(1, "datetime('now', '-9 days')");
  seed_notes(5, "'2024-01-20 00:00:00'");
  // The five notes of 2024-01-20 go to the trash, leaving 67 live notes: 60, 2, 3 and the two
  // dated relative to now.
  exec(
      "UPDATE notes SET deleted_at = '2024-02-01 00:00:00' WHERE created_at = '2024-01-20 "
      "00:00:00'");
  // Actions on notes 1 and 2 total 720 seconds over three timed sessions. The NULL duration counts
  // in neither the sum nor the number of sessions, so the average is 240.
  seed_action(1, "2024-01-10 10:00:00", "30");
  seed_action(1, "2024-01-31 23:00:00", "90");
  seed_action(2, "2024-02-01 00:00:00", "600");
  seed_action(2, "2024-01-12 00:00:00", "NULL");
  struct Case {
    Json args;
    int total, today, week;
    double avg_daily;
    int64_t duration;
    double avg_duration;
  };
  // Without a full range the day span is 30, so 67 notes average 67 / 30. The range 01-01 to 01-31
  // spans 30 days, giving 60 / 30 = 2.0. It still counts the action at 23:00 on 01-31, so an end
  // date covers its whole day. A one-day range spans 1, giving 60. today_created and week_created
  // follow the range: 3 notes made now, and 4 within the week, which leaves out the note from nine
  // days ago.
  const Case cases[] = {
      {Json::object(), 67, 3, 4, 67 / 30.0, 720, 240.0},
      {{{"startDate", "2024-01-01"}, {"endDate", "2024-01-31"}}, 60, 0, 0, 2.0, 120, 60.0},
      {{{"startDate", "2024-01-01"}}, 65, 3, 4, 65 / 30.0, 720, 240.0},
      {{{"endDate", "2024-01-31"}}, 62, 0, 0, 62 / 30.0, 120, 60.0},
      {{{"startDate", "2024-01-15"}, {"endDate", "2024-01-15"}}, 60, 0, 0, 60.0, 0, 0.0},
      {{{"startDate", "2024-01-31"}, {"endDate", "2024-01-01"}}, 0, 0, 0, 0.0, 0, 0.0},
      // Not a date: the span falls back to 30 and the bound compares as text.
      {{{"startDate", "yesterday"}, {"endDate", "2024-12-31"}}, 0, 0, 0, 0.0, 0, 0.0},
  };
  for (const auto& c : cases) {
    const OJson stats = ok("get_note_statistics", c.args);
    EXPECT_EQ(stats["total_notes"], c.total) << c.args.dump();
    EXPECT_EQ(stats["today_created"], c.today) << c.args.dump();
    EXPECT_EQ(stats["week_created"], c.week) << c.args.dump();
    EXPECT_DOUBLE_EQ(stats["avg_daily_created"].get<double>(), c.avg_daily) << c.args.dump();
    EXPECT_EQ(stats["total_duration_seconds"], c.duration) << c.args.dump();
    EXPECT_DOUBLE_EQ(stats["avg_session_duration_seconds"].get<double>(), c.avg_duration)
        << c.args.dump();
  }
}

// Only live notes are counted: with d in the trash, category 3 keeps c, e and f, and tag t1 keeps
// a and e. Both lists run largest count first, and a tag on no note still appears with 0.
TEST_F(StatisticsTest, PerCategoryAndPerTagCountLiveNotesLargestFirst) {
  const int32_t t1 = add_tag("one"), t2 = add_tag("two"), unused = add_tag("unused");
  add_note("a", {{"category_id", 2}, {"tag_ids", {t1, t2}}});
  add_note("b", {{"category_id", 2}, {"tag_ids", {t2}}});
  add_note("c", {{"category_id", 3}, {"tag_ids", {t2}}});
  const int32_t trashed = add_note("d", {{"category_id", 3}, {"tag_ids", {t1}}});
  add_note("e", {{"category_id", 3}, {"tag_ids", {t1}}});
  add_note("f", {{"category_id", 3}});
  ok("delete_note", {{"id", trashed}});
  const OJson categories = ok("get_category_statistics");
  ASSERT_EQ(categories.size(), 4u);
  EXPECT_EQ(categories[0],
            OJson::parse(R"({"category_id":3,"category_name":"疑问","note_count":3})"));
  EXPECT_EQ(categories[1],
            OJson::parse(R"({"category_id":2,"category_name":"观点","note_count":2})"));
  EXPECT_EQ(categories[2]["note_count"], 0);
  EXPECT_EQ(categories[3]["note_count"], 0);
  EXPECT_EQ(
      ok("get_tag_statistics"),
      OJson::parse("[{\"tag_id\":" + std::to_string(t2) +
                   ",\"tag_name\":\"two\",\"note_count\":3},{\"tag_id\":" + std::to_string(t1) +
                   ",\"tag_name\":\"one\",\"note_count\":2},"
                   "{\"tag_id\":" +
                   std::to_string(unused) + ",\"tag_name\":\"unused\",\"note_count\":0}]"));
}

TEST_F(StatisticsTest, RecordNoteActionAppendsToTheLog) {
  const int32_t id = add_note("n");
  // Recording answers null. The second call gives no duration, which is stored as NULL with an
  // action time set. An arbitrary action type is accepted.
  EXPECT_TRUE(
      ok("record_note_action", {{"noteId", id}, {"actionType", "review"}, {"durationSeconds", 40}})
          .is_null());
  EXPECT_TRUE(ok("record_note_action", {{"noteId", id}, {"actionType", "任意"}}).is_null());
  EXPECT_EQ(count("SELECT COUNT(*) FROM note_statistics WHERE duration_seconds IS NULL AND "
                  "action_type = '任意' AND action_time IS NOT NULL"),
            1);
  // Only the 40-second action counts as a session, so the total and the average are both 40.
  const OJson stats = ok("get_note_statistics");
  EXPECT_EQ(stats["total_duration_seconds"], 40);
  EXPECT_EQ(stats["avg_session_duration_seconds"], 40.0);
  // A note id with no row fails on the foreign key, and the command's own prefix comes before
  // SQLite's message.
  EXPECT_EQ(error("record_note_action", {{"noteId", 999}, {"actionType", "view"}}),
            "记录笔记操作失败: FOREIGN KEY constraint failed");
}

}  // namespace
}  // namespace quillspire_test
