// Reading notes: one note, the live list with its filters and order, the trash list, and the
// key-file failure that every note reader answers.
#include <fstream>

#include "encryption/encryption.h"
#include "lib/commands/library_fixture.h"
#include "notes/note_list.h"
#include "notes/note_store.h"

namespace quillspire_test {
namespace {

using quillspire_lib::Json;
using quillspire_lib::OJson;

// Adds nothing to LibraryTest. It only gives these tests their own suite name.
class NoteReadTest : public LibraryTest {};

// Collects the titles in the order they were answered, so a test can check both membership and
// order.
std::vector<std::string> titles(const OJson& notes) {
  std::vector<std::string> out;
  for (const auto& note : notes) out.push_back(note["title"].get<std::string>());
  return out;
}

TEST_F(NoteReadTest, GetNoteAnswersTheWholeRecordTrashIncluded) {
  const int32_t tag = add_tag("重要");
  const int32_t id = add_note("第一条", {{"content", "正文"},
                                         {"category_id", 2},
                                         {"chapter_index", 3},
                                         {"highlighted_text", "划线"},
                                         {"annotation_type", "underline"},
                                         {"tag_ids", {tag}}});
  OJson note = ok("get_note", {{"id", id}});
  EXPECT_EQ(note["content"], "正文");
  // Category 2 was never created by the test, so its name "观点" comes from the categories a new
  // library starts with.
  EXPECT_EQ(note["category_name"], "观点");
  EXPECT_EQ(note["highlighted_text"], "划线");
  EXPECT_EQ(note["annotation_type"], "underline");
  // The tag's color is null because add_tag seeds tags without a colour.
  EXPECT_EQ(note["tags"],
            OJson::parse(R"([{"id":)" + std::to_string(tag) + R"(,"name":"重要","color":null}])"));
  EXPECT_TRUE(note["deleted_at"].is_null());
  ok("delete_note", {{"id", id}});
  // A note in the trash is still answered in full: deleted_at is now a string and the content
  // still reads as plain text.
  note = ok("get_note", {{"id", id}});
  EXPECT_TRUE(note["deleted_at"].is_string());
  EXPECT_EQ(note["content"], "正文");
  EXPECT_EQ(error("get_note", {{"id", 999}}), "获取笔记失败: Query returned no rows");
}

TEST_F(NoteReadTest, GetNotesFiltersByCategoryAndTagNewestFirst) {
  const int32_t tag = add_tag("t");
  add_note("a", {{"category_id", 1}, {"tag_ids", {tag}}});
  add_note("b", {{"category_id", 1}});
  add_note("c", {{"category_id", 2}, {"tag_ids", {tag}}});
  const int32_t trashed = add_note("trashed", {{"category_id", 1}, {"tag_ids", {tag}}});
  ok("delete_note", {{"id", trashed}});
  // created_at is built from each id, so ids 1 to 4 fall on 2024-01-01 to 2024-01-04. Newest
  // first, the live notes then read c, b, a, and "trashed" (id 4) is left out.
  exec("UPDATE notes SET created_at = '2024-01-0' || id || ' 10:00:00'");
  const std::pair<Json, std::vector<std::string>> cases[] = {
      {Json::object(), {"c", "b", "a"}},
      {{{"categoryId", 1}}, {"b", "a"}},
      {{{"tagId", tag}}, {"c", "a"}},
      {{{"categoryId", 1}, {"tagId", tag}}, {"a"}},
      {{{"categoryId", nullptr}, {"tagId", nullptr}}, {"c", "b", "a"}},
      {{{"categoryId", 99}}, {}},
      {{{"tagId", 99}}, {}},
  };
  for (const auto& [args, expected] : cases) {
    EXPECT_EQ(titles(ok("get_notes", args)), expected) << args.dump();
  }
}

TEST_F(NoteReadTest, GetNotesNarrowsToOneBookAfterTheOtherFilters) {
  exec(
      "INSERT INTO books (id, title, file_path) VALUES (1, 'one', '/b/1.epub'), "
      "(2, 'two', '/b/2.epub')");
  const int32_t tag = add_tag("t");
  add_note("a", {{"book_id", 1}, {"category_id", 1}, {"tag_ids", {tag}}});
  add_note("b", {{"book_id", 2}, {"category_id", 1}});
  add_note("c", {{"book_id", 1}, {"category_id", 2}});
  add_note("loose", {{"category_id", 1}, {"tag_ids", {tag}}});
  const int32_t trashed = add_note("trashed", {{"book_id", 1}});
  ok("delete_note", {{"id", trashed}});
  exec("UPDATE notes SET created_at = '2024-01-0' || id || ' 10:00:00'");
  const std::pair<Json, std::vector<std::string>> cases[] = {
      {{{"bookId", 1}}, {"c", "a"}},
      {{{"bookId", 2}}, {"b"}},
      {{{"bookId", nullptr}}, {"loose", "c", "b", "a"}},
      {{{"bookId", 1}, {"categoryId", 1}}, {"a"}},
      {{{"bookId", 1}, {"tagId", tag}}, {"a"}},
      {{{"bookId", 2}, {"tagId", tag}}, {}},
      {{{"bookId", 99}}, {}},
  };
  for (const auto& [args, expected] : cases) {
    EXPECT_EQ(titles(ok("get_notes", args)), expected) << args.dump();
  }
  // bookId given as the string "1" is refused as invalid arguments; it is not converted to a
  // number.
  EXPECT_EQ(error("get_notes", {{"bookId", "1"}})
                .rfind("invalid args `bookId` for command `get_notes`", 0),
            0u);
}

// The live notes newest first, whole or narrowed, and the trash are read in an index's order:
// no sort of every note at each call, even on a library the planner knows to be large. One
// book's notes are read through the book's index in its order, never by reading the library's;
// a library without that index (read-only from before) finds them through the older one and
// sorts them.
TEST_F(NoteReadTest, NoteListsAreReadInIndexOrderWithoutASort) {
  auto connection = db();
  // Twenty books and 2000 notes, spread evenly over the books with distinct creation times. This
  // gives the planner enough rows that a sort would show in the plan.
  ASSERT_TRUE(connection.execute(
      "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 20) "
      "INSERT INTO books (id, title, file_path) SELECT i, 'b', '/b/' || i FROM k"));
  ASSERT_TRUE(connection.execute(
      "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 2000) "
      "INSERT INTO notes (title, book_id, created_at) "
      "SELECT 'n', i % 20 + 1, datetime(i, 'unixepoch') FROM k"));
  // An empty optional means "no filter" for any of the three filters.
  const std::optional<int32_t> any;
  struct Case {
    std::string sql;
    std::string index;
  };
  std::vector<Case> cases;
  // Both statements of a list, its notes' and their tags'.
  const auto list = [&](std::optional<int32_t> category, std::optional<int32_t> tag,
                        std::optional<int32_t> book, const std::string& index) {
    const auto query = quillspire_lib::live_note_list_query({category, tag, book});
    for (const std::string& sql : {query.notes_sql, query.tags_sql}) {
      cases.push_back({sql, index});
    }
  };
  // Lists that are not narrowed to a book name no particular index. They are only checked to have
  // no sort step.
  list(any, any, any, "");
  list(1, any, any, "");
  list(any, any, 1, "idx_notes_book_created");
  list(1, any, 1, "idx_notes_book_created");
  list(1, 1, 1, "idx_notes_book_created");
  cases.push_back({"SELECT " + std::string(quillspire_lib::kNoteColumns) +
                       "WHERE n.deleted_at IS NOT NULL ORDER BY n.deleted_at DESC",
                   ""});
  // Column 3 of an EXPLAIN QUERY PLAN row is the step's text. The steps are joined into one string
  // to search. A failed query answers a string starting with "failed: " in place of the steps.
  const auto plan_of = [&](const std::string& sql) {
    auto plan = quillspire_lib::db::query_list(
        connection, "EXPLAIN QUERY PLAN " + sql, {},
        [](quillspire_lib::db::Statement& row) { return row.get_text(3); });
    std::string steps;
    if (!plan) return "failed: " + plan.error();
    for (const std::string& step : *plan) steps += step + "; ";
    return steps;
  };
  // Each plan is checked twice, before and after ANALYZE, because the statistics ANALYZE gathers
  // can change which plan SQLite picks.
  for (const bool analyzed : {false, true}) {
    if (analyzed) {
      ASSERT_TRUE(connection.execute("ANALYZE"));
    }
    for (const Case& c : cases) {
      const std::string steps = plan_of(c.sql);
      // In SQLite plans, "USE TEMP B-TREE FOR ORDER BY" marks a sort done at query time, which
      // these lists must not need.
      EXPECT_EQ(steps.find("TEMP B-TREE"), std::string::npos) << c.sql << ": " << steps;
      if (!c.index.empty()) {
        EXPECT_NE(steps.find(c.index), std::string::npos) << c.sql << ": " << steps;
      }
    }
  }
  // Dropping the newer book index makes the library look like one from before it existed. The
  // book-narrowed list must then go through idx_notes_book_id.
  ASSERT_TRUE(connection.execute("DROP INDEX idx_notes_book_created"));
  const auto without = quillspire_lib::live_note_list_query({any, any, 1});
  for (const std::string& sql : {without.notes_sql, without.tags_sql}) {
    EXPECT_NE(plan_of(sql).find("idx_notes_book_id"), std::string::npos) << sql;
  }
}

// The list is written straight from the rows of its notes and of their tags: each note exactly
// as get_note answers it on its own (tags in the order of their ids, a link to a tag that is
// gone left out, texts another key wrote unreadable, a text stored before encryption as it is),
// newest first and notes of the same time by id, under every filter.
TEST_F(NoteReadTest, TheListHoldsEachNoteAsGetNoteAnswersIt) {
  exec(
      "INSERT INTO books (id, title, file_path) VALUES (1, 'one', '/b/1.epub'), "
      "(2, 'two', '/b/2.epub')");
  const int32_t first_tag = add_tag("first");
  const int32_t second_tag = add_tag("second");
  const int32_t third_tag = add_tag("third");
  add_note("three tags", {{"book_id", 1},
                          {"content", "c"},
                          {"highlighted_text", "h"},
                          {"tag_ids", {third_tag, first_tag, second_tag}}});
  add_note("one tag", {{"book_id", 1}, {"category_id", 2}, {"tag_ids", {second_tag}}});
  add_note("no tags", {{"book_id", 2}, {"content", ""}, {"annotation_type", "underline"}});
  add_note("loose", {{"category_id", 2}, {"content", "没有书的笔记"}, {"tag_ids", {first_tag}}});
  const int32_t trashed = add_note("trashed", {{"book_id", 1}, {"tag_ids", {first_tag}}});
  ok("delete_note", {{"id", trashed}});
  // This text is encrypted under a 32-byte key of 'o' bytes rather than the library's key, so
  // get_note answers it as unreadable.
  const std::string other_key =
      *quillspire_lib::encryption::encrypt_content("别的密钥写的", std::vector<uint8_t>(32, 'o'));
  // Note 50 has an unreadable content. Note 51 has plain content that was stored before
  // encryption, but an unreadable highlighted_text.
  exec(
      "INSERT INTO notes (id, title, content, highlighted_text, book_id) VALUES "
      "(50, 'foreign', '" +
      other_key +
      "', NULL, 1), "
      "(51, 'plain', 'stored before encryption', '" +
      other_key + "', 1)");
  exec(
      "PRAGMA foreign_keys = OFF; INSERT INTO note_tags (note_id, tag_id) VALUES (50, 999), "
      "(50, " +
      std::to_string(third_tag) + ")");
  // Two notes of one time, the others apart.
  exec(
      "UPDATE notes SET created_at = CASE WHEN id IN (2, 50) THEN '2024-03-01 10:00:00' "
      "ELSE '2024-0' || (id % 9 + 1) || '-01 10:00:00' END");
  // Each case pairs the command's filter arguments with the same filter written as SQL against the
  // notes table.
  const std::pair<Json, std::string> cases[] = {
      {Json::object(), ""},
      {{{"bookId", 1}}, " AND book_id = 1"},
      {{{"bookId", 2}}, " AND book_id = 2"},
      {{{"categoryId", 2}}, " AND category_id = 2"},
      {{{"tagId", first_tag}},
       " AND id IN (SELECT note_id FROM note_tags WHERE tag_id = " + std::to_string(first_tag) +
           ")"},
      {{{"bookId", 1}, {"tagId", third_tag}},
       " AND book_id = 1 AND id IN (SELECT note_id FROM note_tags WHERE tag_id = " +
           std::to_string(third_tag) + ")"},
      {{{"bookId", 1}, {"categoryId", 2}}, " AND book_id = 1 AND category_id = 2"},
  };
  // For each case, the expected list is built in two steps. The ids come from plain SQL in the
  // required order, and each note is then answered by get_note.
  for (const auto& [args, condition] : cases) {
    auto connection = db();
    auto ids = quillspire_lib::db::query_list(
        connection,
        "SELECT id FROM notes WHERE deleted_at IS NULL" + condition +
            " ORDER BY created_at DESC, id",
        {}, [](quillspire_lib::db::Statement& row) { return row.get_i32(0); });
    ASSERT_TRUE(ids) << ids.error();
    OJson expected = OJson::array();
    for (const int32_t id : *ids) expected.push_back(ok("get_note", {{"id", id}}));
    EXPECT_EQ(ok("get_notes", args), expected) << args.dump();
  }
  const OJson foreign = ok("get_note", {{"id", 50}});
  EXPECT_TRUE(foreign.contains("unreadable"));
  EXPECT_EQ(foreign["tags"].size(), 1u);
  // Note 1 was given its tags as third, first, second, but "first" has the lowest id and so comes
  // first.
  EXPECT_EQ(ok("get_note", {{"id", 1}})["tags"][0]["name"], "first");
}

// A row that does not fit the note fails the whole list, with what the row readers say.
TEST_F(NoteReadTest, ANoteThatDoesNotReadFailsTheList) {
  exec("INSERT INTO books (id, title, file_path) VALUES (1, 'one', '/b/1.epub')");
  add_note("fine", {{"book_id", 1}});
  add_note("broken", {{"book_id", 1}});
  // A NULL created_at cannot be read as the note's time. Both the whole list and the one-book list
  // fail with the row reader's message, which names column 8.
  exec("UPDATE notes SET created_at = NULL WHERE title = 'broken'");
  for (const Json& args : {Json::object(), Json{{"bookId", 1}}}) {
    EXPECT_EQ(error("get_notes", args), "Invalid column type Null at index: 8, name: created_at")
        << args.dump();
  }
}

TEST_F(NoteReadTest, TrashListsLastDeletedFirstAndRestoredNotesLeaveIt) {
  const int32_t first = add_note("first");
  const int32_t second = add_note("second", {{"content", "secret"}});
  add_note("live");
  EXPECT_EQ(ok("get_trash_notes"), OJson::array());
  ok("delete_note", {{"id", second}});
  ok("delete_note", {{"id", first}});
  // deleted_at is built from each id, so "second" (id 2) counts as deleted after "first" (id 1)
  // and is listed first. This holds even though the commands deleted it first.
  exec(
      "UPDATE notes SET deleted_at = '2024-05-0' || id || ' 00:00:00' WHERE deleted_at IS NOT "
      "NULL");
  OJson trash = ok("get_trash_notes");
  EXPECT_EQ(titles(trash), (std::vector<std::string>{"second", "first"}));
  // Notes in the trash are answered with their text readable and their tags filled in, just like
  // live notes.
  EXPECT_EQ(trash[0]["content"], "secret");
  EXPECT_EQ(trash[0]["tags"], OJson::array());
  ok("restore_note", {{"id", second}});
  EXPECT_EQ(titles(ok("get_trash_notes")), std::vector<std::string>{"first"});
  EXPECT_EQ(titles(ok("get_notes")).size(), 2u);
}

TEST_F(NoteReadTest, KeyFileOfWrongSizeFailsEveryKeyUserAndIsKeptAsItIs) {
  const int32_t id = add_note("n", {{"content", "c"}});
  const fs::path key_path = app_.data_dir() / "encryption.key";
  const std::string short_key(31, 'x');
  // A key file of 31 bytes has the wrong size. It is neither replaced nor repaired: the last lines
  // of this test read it back unchanged.
  std::ofstream(key_path, std::ios::binary | std::ios::trunc) << short_key;
  const std::string refused = "获取加密密钥失败: 密钥管理错误: 密钥文件大小不正确";
  const std::pair<std::string, Json> key_users[] = {
      {"get_note", {{"id", id}}},
      {"get_notes", Json::object()},
      {"get_trash_notes", Json::object()},
      {"create_note", {{"request", {{"title", "no text at all"}}}}},
      {"update_note", {{"request", {{"id", id}, {"title", "x"}}}}},
  };
  for (const auto& [name, args] : key_users) EXPECT_EQ(error(name, args), refused) << name;
  EXPECT_EQ(count("SELECT COUNT(*) FROM notes"), 1);
  EXPECT_EQ(text("SELECT title FROM notes"), "n");
  // Moving to and from the trash and deleting need no key.
  ok("delete_note", {{"id", id}});
  ok("restore_note", {{"id", id}});
  ok("permanently_delete_note", {{"id", id}});
  EXPECT_EQ(count("SELECT COUNT(*) FROM notes"), 0);
  std::ifstream in(key_path, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), short_key);
}

TEST_F(NoteReadTest, FirstListingOnANewInstallationMakesTheDirectoryAndKey) {
  ASSERT_FALSE(fs::exists(app_.data_dir()));
  EXPECT_EQ(ok("get_notes"), OJson::array());
  // The first listing creates the data directory and a 32-byte key file inside it.
  EXPECT_EQ(fs::file_size(app_.data_dir() / "encryption.key"), 32u);
  // The directory's permission bits give the owner read, write and execute and give nothing to
  // anyone else.
  EXPECT_EQ(fs::status(app_.data_dir()).permissions() & fs::perms::all, fs::perms::owner_all);
}

}  // namespace
}  // namespace quillspire_test
