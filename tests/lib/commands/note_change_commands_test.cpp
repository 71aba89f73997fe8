// Changing notes: what create and update store, that each changes a note whole or not at all,
// and the trash: delete, restore, permanent delete and the 30-day purge.
#include "lib/commands/library_fixture.h"

namespace quillspire_test {
namespace {

using quillspire_lib::Json;
using quillspire_lib::OJson;

// Tests of the commands that change notes. They share the fixture's headless application and its
// library.db, and each test starts from a fresh library.
class NoteChangeTest : public LibraryTest {
 protected:
  // Reads a note's tag links straight from note_tags, sorted by tag_id, so a check does not depend
  // on the order the command inserted them. If the query fails, it records a failure but still
  // answers an empty list, so the calling test goes on.
  std::vector<int64_t> tag_links(int32_t note) {
    auto connection = db();
    auto ids = quillspire_lib::db::query_list(
        connection, "SELECT tag_id FROM note_tags WHERE note_id = ?1 ORDER BY tag_id",
        {quillspire_lib::db::Value::of(note)},
        [](const quillspire_lib::db::Statement& row) { return row.get_i64(0); });
    EXPECT_TRUE(ids) << ids.error();
    return ids ? *ids : std::vector<int64_t>{};
  }
};

// Empty content and highlighted_text come back as null, while the empty title stays an empty
// string. No annotation_type is filled in. The count checks what was stored as well as what was
// answered.
TEST_F(NoteChangeTest, CreateWithOnlyATitleStoresNullsAndNoDefaultAnnotation) {
  const OJson note =
      ok("create_note", {{"request", {{"title", ""}, {"content", ""}, {"highlighted_text", ""}}}});
  EXPECT_EQ(note["title"], "");
  EXPECT_TRUE(note["content"].is_null());
  EXPECT_TRUE(note["highlighted_text"].is_null());
  EXPECT_TRUE(note["annotation_type"].is_null());
  EXPECT_EQ(note["tags"], OJson::array());
  EXPECT_EQ(count("SELECT COUNT(*) FROM notes WHERE content IS NULL AND highlighted_text IS NULL "
                  "AND annotation_type IS NULL"),
            1);
}

TEST_F(NoteChangeTest, CreateLinksEachTagOnceAndRefusesUnknownIds) {
  const int32_t tag = add_tag("t");
  // The same tag id given twice ends up as a single link.
  const int32_t id = add_note("twice", {{"tag_ids", {tag, tag}}});
  EXPECT_EQ(tag_links(id), std::vector<int64_t>{tag});
  // Category 77 does not exist, so the foreign key refuses it. The count of 1 shows that only the
  // earlier note exists.
  EXPECT_EQ(error("create_note", {{"request", {{"title", "x"}, {"category_id", 77}}}}),
            "创建笔记失败: FOREIGN KEY constraint failed");
  EXPECT_EQ(count("SELECT COUNT(*) FROM notes"), 1);
}

TEST_F(NoteChangeTest, CreateWhoseTagLinkFailsLeavesNoNoteBehind) {
  const int32_t tag = add_tag("t");
  // Tag 999 does not exist, so the note insert succeeds and the second link fails. The error
  // prefix names the linking step. The zero counts that follow show the note row and the first
  // link were undone with it.
  EXPECT_EQ(error("create_note",
                  {{"request", {{"title", "half"}, {"content", "c"}, {"tag_ids", {tag, 999}}}}}),
            "关联标签失败: FOREIGN KEY constraint failed");
  EXPECT_EQ(count("SELECT COUNT(*) FROM notes"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM note_tags"), 0);
  // The next note is made normally afterwards.
  EXPECT_EQ(tag_links(add_note("whole", {{"tag_ids", {tag}}})), std::vector<int64_t>{tag});
}

// The cases run in order against one note, so each case expects what the earlier ones left behind.
// A null field counts as not given, which is why case two keeps category 1 and "old text". Content
// "" clears the text to null, an empty tag_ids removes every link, and category_id 0 clears the
// category.
TEST_F(NoteChangeTest, UpdateChangesOnlyTheGivenFields) {
  const int32_t t1 = add_tag("t1"), t2 = add_tag("t2");
  const int32_t id =
      add_note("old", {{"content", "old text"}, {"category_id", 1}, {"tag_ids", {t1}}});
  exec("UPDATE notes SET updated_at = '2000-01-01 00:00:00'");
  struct Case {
    Json request;
    Json title, content, category;
    std::vector<int64_t> links;
  };
  const Case cases[] = {
      {{{"id", id}}, "old", "old text", 1, {t1}},
      {{{"id", id}, {"category_id", nullptr}, {"content", nullptr}}, "old", "old text", 1, {t1}},
      {{{"id", id}, {"title", "new"}, {"category_id", 3}, {"tag_ids", {t2, t1}}},
       "new",
       "old text",
       3,
       {t1, t2}},
      {{{"id", id}, {"content", ""}, {"tag_ids", Json::array()}}, "new", nullptr, 3, {}},
      {{{"id", id}, {"content", "again"}}, "new", "again", 3, {}},
      {{{"id", id}, {"category_id", 0}}, "new", "again", nullptr, {}},
  };
  for (const auto& c : cases) {
    const OJson note = ok("update_note", {{"request", c.request}});
    // Dumping and parsing turns the OJson value into a Json, so it can be compared with the case's
    // Json expectation.
    EXPECT_EQ(Json::parse(note["title"].dump()), c.title) << c.request.dump();
    EXPECT_EQ(Json::parse(note["content"].dump()), c.content) << c.request.dump();
    EXPECT_EQ(Json::parse(note["category_id"].dump()), c.category) << c.request.dump();
    EXPECT_EQ(tag_links(id), c.links) << c.request.dump();
    EXPECT_NE(note["updated_at"], "2000-01-01 00:00:00");
  }
  // After the cases the note answers "again", yet its stored content differs from that plain text.
  // So the column does not hold the answered text as it is.
  EXPECT_EQ(count("SELECT COUNT(*) FROM notes WHERE content IS NOT NULL AND content != 'again'"),
            1);
}

// Two tag sets fail: one names an unknown tag, the other repeats a tag. Unlike create, update does
// not merge the repeat; it hits the unique key on the link. Each time, the title and content of
// the same request are undone and the old link to t1 stays.
TEST_F(NoteChangeTest, UpdateWhoseTagLinkFailsKeepsTheNoteAndItsOldLinks) {
  const int32_t t1 = add_tag("t1"), t2 = add_tag("t2");
  const int32_t id = add_note("kept", {{"content", "kept text"}, {"tag_ids", {t1}}});
  const std::pair<Json, std::string> cases[] = {
      {{t2, 999}, "更新标签失败: FOREIGN KEY constraint failed"},
      {{t2, t2}, "更新标签失败: UNIQUE constraint failed: note_tags.note_id, note_tags.tag_id"},
  };
  for (const auto& [tags, message] : cases) {
    EXPECT_EQ(error("update_note",
                    {{"request",
                      {{"id", id}, {"title", "lost"}, {"content", "lost"}, {"tag_ids", tags}}}}),
              message);
    const OJson note = ok("get_note", {{"id", id}});
    EXPECT_EQ(note["title"], "kept");
    EXPECT_EQ(note["content"], "kept text");
    EXPECT_EQ(tag_links(id), std::vector<int64_t>{t1});
  }
}

// When no note 5 exists, the error depends on the request. A title or an empty tag list fails
// where the note is fetched. A nonempty tag list fails first at the link insert, whose note_id
// points nowhere.
TEST_F(NoteChangeTest, UpdateOfAMissingNoteChangesNothing) {
  const int32_t tag = add_tag("t");
  EXPECT_EQ(error("update_note", {{"request", {{"id", 5}, {"title", "x"}}}}),
            "获取笔记失败: Query returned no rows");
  EXPECT_EQ(error("update_note", {{"request", {{"id", 5}, {"tag_ids", Json::array()}}}}),
            "获取笔记失败: Query returned no rows");
  EXPECT_EQ(error("update_note", {{"request", {{"id", 5}, {"tag_ids", {tag}}}}}),
            "更新标签失败: FOREIGN KEY constraint failed");
  EXPECT_EQ(count("SELECT COUNT(*) FROM notes") + count("SELECT COUNT(*) FROM note_tags"), 0);
}

TEST_F(NoteChangeTest, DeleteRestoreAndPermanentDelete) {
  const int32_t tag = add_tag("t");
  const int32_t id = add_note("n", {{"tag_ids", {tag}}});
  // The statistics row gives the permanent delete a dependent row to remove.
  exec("INSERT INTO note_statistics (note_id, action_type) VALUES (" + std::to_string(id) +
       ", 'view')");
  exec("UPDATE notes SET updated_at = '2000-01-01 00:00:00'");
  EXPECT_TRUE(ok("delete_note", {{"id", id}}).is_null());
  exec("UPDATE notes SET deleted_at = '2001-01-01 00:00:00'");
  ok("delete_note", {{"id", id}});  // a second delete starts the 30 days again
  EXPECT_NE(text("SELECT deleted_at FROM notes"), "2001-01-01 00:00:00");
  EXPECT_TRUE(ok("restore_note", {{"id", id}}).is_null());
  ok("restore_note", {{"id", id}});
  EXPECT_EQ(text("SELECT deleted_at FROM notes"), std::nullopt);
  EXPECT_EQ(text("SELECT updated_at FROM notes"), "2000-01-01 00:00:00");
  // An id with no note is answered with null by all three commands, not with an error.
  for (const char* name : {"delete_note", "restore_note", "permanently_delete_note"}) {
    EXPECT_TRUE(ok(name, {{"id", 4242}}).is_null()) << name;
  }
  EXPECT_TRUE(ok("permanently_delete_note", {{"id", id}}).is_null());
  // The permanent delete leaves none of the note's rows: not the note, its tag links or its
  // statistics.
  EXPECT_EQ(count("SELECT (SELECT COUNT(*) FROM notes) + (SELECT COUNT(*) FROM note_tags) + "
                  "(SELECT COUNT(*) FROM note_statistics)"),
            0);
}

TEST_F(NoteChangeTest, CleanupTrashRemovesOnlyNotesDeletedMoreThanThirtyDaysAgo) {
  // The answer is the number of notes removed, so an empty trash answers 0.
  EXPECT_EQ(ok("cleanup_trash"), 0);
  const int32_t tag = add_tag("t");
  const int32_t old_note = add_note("31 days", {{"tag_ids", {tag}}});
  const int32_t recent = add_note("29 days");
  const int32_t limit = add_note("30 days less a minute");
  add_note("live");
  exec("UPDATE notes SET deleted_at = datetime('now', '-31 days') WHERE id = " +
       std::to_string(old_note));
  exec("UPDATE notes SET deleted_at = datetime('now', '-29 days') WHERE id = " +
       std::to_string(recent));
  exec("UPDATE notes SET deleted_at = datetime('now', '-30 days', '+1 minute') WHERE id = " +
       std::to_string(limit));
  EXPECT_EQ(ok("cleanup_trash"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM notes WHERE id = " + std::to_string(old_note)), 0);
  // The purged note's only tag link went with it.
  EXPECT_EQ(count("SELECT COUNT(*) FROM note_tags"), 0);
  // Three notes remain: the 29-day note, the note one minute short of 30 days, and the live note.
  EXPECT_EQ(count("SELECT COUNT(*) FROM notes"), 3);
  EXPECT_EQ(ok("cleanup_trash"), 0);
}

}  // namespace
}  // namespace quillspire_test
