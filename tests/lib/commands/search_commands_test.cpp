// The note search: the match on the decrypted content and marked passage, the filters, the
// sort orders and the paging of the one statement.
#include <fstream>
#include <functional>
#include <optional>

#include "encryption/encryption.h"
#include "lib/commands/library_fixture.h"
#include "lib/commands/search_commands.h"
#include "notes/note_text_function.h"

namespace quillspire_test {
namespace {

using quillspire_lib::Json;
using quillspire_lib::OJson;

// Exercises search_notes through the library fixture. Notes are added through commands, so their
// content and marked passage are stored encrypted; dates and rows are then adjusted with SQL, and
// each search is checked by the titles or ids it returns, in order. The cases cover matching on
// the decrypted texts with LIKE wildcards and loose white space, the category, tag and date
// filters, sort fields and paging, and ties broken by creation order. They also cover the query
// plan that search_statement produces, the error path, and how kept decryptions follow changes to
// the notes and to the key file.
class SearchTest : public LibraryTest {
 protected:
  std::vector<std::string> search(Json request) {
    // search_notes needs a query field, so an empty one is added when a case gives only filters or
    // sorting. An empty query matches every live note, as the filter case with query "" shows.
    if (!request.contains("query")) request["query"] = "";
    std::vector<std::string> out;
    for (const auto& note : ok("search_notes", {{"request", request}})) {
      // Only titles are kept, in answer order, so each expectation checks both which notes match
      // and their order.
      out.push_back(note["title"].get<std::string>());
    }
    return out;
  }
  using Titles = std::vector<std::string>;
};

TEST_F(SearchTest, MatchesTitleAndTheDecryptedContentAndPassage) {
  add_note("Reading list", {{"content", "Borges wrote about labyrinths"}});
  add_note("第二章", {{"highlighted_text", "时间是一条河流"}, {"content", "关于时间的笔记"}});
  add_note("plain", {{"content", "nothing here"}});
  // This row bypasses add_note, so its content is stored as plain text, and the search still
  // matches it.
  exec(
      "INSERT INTO notes (title, content) VALUES ('stored before encryption', 'an old labyrinth')");
  // A slice of the stored form of 'plain', starting after its first four characters.
  const std::string ciphertext = *text("SELECT content FROM notes WHERE title = 'plain'");
  // An underscore in the query matches any one character and a percent sign matches any run, as in
  // LIKE, so lab_rinth and Bor%rinth still find their notes.
  const std::pair<std::string, Titles> cases[] = {
      {"labyrinth", {"stored before encryption", "Reading list"}},
      {"BORGES", {"Reading list"}},  // ASCII letters match without regard to case
      {"河流", {"第二章"}},          // the marked passage
      {"时间", {"第二章"}},
      {"reading", {"Reading list"}},
      {"no such word", {}},
      {"lab_rinth", {"stored before encryption", "Reading list"}},
      {"Bor%rinth", {"Reading list"}},
      {ciphertext.substr(4, 12), {}},  // the stored form is never what is matched
  };
  // Creation times become 2024-01-0<id>, so in the default order the plain-text row, the newest
  // with id 4, comes before Reading list with id 1.
  exec("UPDATE notes SET created_at = '2024-01-0' || id || ' 00:00:00'");
  for (const auto& [query, expected] : cases) {
    EXPECT_EQ(search({{"query", query}}), expected) << query;
  }
  const OJson found = ok("search_notes", {{"request", {{"query", "Borges"}}}});
  // The answer carries the decrypted content, not the stored form.
  EXPECT_EQ(found[0]["content"], "Borges wrote about labyrinths");
}

// A single space in the query matches any run of white space in the note, whether no-break spaces,
// a newline or an ideographic space, and two spaces match one newline. A space never matches the
// absence of white space, so Mr.Martin finds nothing. Titles are matched the same way, and ASCII
// case folding still applies.
TEST_F(SearchTest, WhiteSpaceMatchesWhateverWhiteSpaceStandsForIt) {
  add_note("Emma", {{"highlighted_text", "Mr.\u00a0Martin was"}});
  add_note("Weston", {{"content", "Mrs.\u00a0\u00a0Weston,\nthe  friend"}});
  add_note("Mr.\u00a0Knightley", {});
  add_note("ideographic", {{"content", "第一章\u3000开始"}});
  const std::pair<std::string, Titles> cases[] = {
      {"Mr. Martin", {"Emma"}},
      {"mr.\u00a0martin", {"Emma"}},
      {"Mrs. Weston, the friend", {"Weston"}},
      {"Weston,  the", {"Weston"}},
      {"Mr. Knightley", {"Mr.\u00a0Knightley"}},
      {"第一章 开始", {"ideographic"}},
      {"Mr._Martin", {"Emma"}},  // LIKE's own rules still hold
      {"Mr.Martin", {}},
  };
  for (const auto& [query, expected] : cases) {
    EXPECT_EQ(search({{"query", query}}), expected) << query;
  }
}

TEST_F(SearchTest, FiltersApplyToTheMatchedNotes) {
  const int32_t t1 = add_tag("t1"), t2 = add_tag("t2");
  add_note("a", {{"content", "word"}, {"category_id", 1}, {"tag_ids", {t1, t2}}});
  add_note("b", {{"content", "word"}, {"category_id", 1}, {"tag_ids", {t1}}});
  add_note("c", {{"content", "word"}, {"category_id", 2}, {"tag_ids", {t2}}});
  add_note("d", {{"content", "other"}, {"category_id", 1}, {"tag_ids", {t1, t2}}});
  const int32_t trashed = add_note("e", {{"content", "word"}, {"category_id", 1}});
  ok("delete_note", {{"id", trashed}});
  // Note e contains the word but is in the trash, so no case returns it. Creation days follow ids,
  // from a on 2024-03-01 to e on 2024-03-05, all at noon.
  exec("UPDATE notes SET created_at = '2024-03-0' || id || ' 12:00:00'");
  // tag_ids requires every listed tag, and an empty list filters nothing. A repeated id makes even
  // a, which has t1, fail. tag_id and tag_ids combine. An end date covers its whole day, so b at
  // noon on 03-02 is kept, while a start date with a time appended leaves b out. A start after the
  // end gives nothing.
  const std::pair<Json, Titles> cases[] = {
      {{{"query", "word"}}, {"c", "b", "a"}},
      {{{"query", "word"}, {"category_id", 1}}, {"b", "a"}},
      {{{"query", "word"}, {"tag_id", t2}}, {"c", "a"}},
      {{{"query", "word"}, {"tag_ids", {t1, t2}}}, {"a"}},
      {{{"query", "word"}, {"tag_ids", Json::array()}}, {"c", "b", "a"}},
      {{{"query", "word"}, {"tag_ids", {t1, t1}}}, {}},
      {{{"query", "word"}, {"tag_id", t2}, {"tag_ids", {t1}}}, {"a"}},
      {{{"query", ""}, {"category_id", 1}, {"tag_ids", {t1, t2}}}, {"d", "a"}},
      {{{"query", "word"}, {"start_date", "2024-03-02"}}, {"c", "b"}},
      {{{"query", "word"}, {"end_date", "2024-03-02"}}, {"b", "a"}},
      {{{"query", "word"}, {"start_date", "2024-03-02"}, {"end_date", "2024-03-02"}}, {"b"}},
      {{{"query", "word"}, {"start_date", "2024-03-02 00:00:00"}}, {"c"}},
      {{{"query", "word"}, {"start_date", "2024-03-03"}, {"end_date", "2024-03-01"}}, {}},
  };
  for (const auto& [request, expected] : cases) {
    EXPECT_EQ(search(request), expected) << request.dump();
  }
}

TEST_F(SearchTest, SortsAndPagesAfterTheMatch) {
  // Titles, creation and update times in three different orders; x is the one non-match.
  const std::tuple<const char*, const char*, const char*, const char*> notes[] = {
      {"b", "hit", "2024-01-01 00:00:00", "2024-02-03 00:00:00"},
      {"x", "miss", "2024-01-02 00:00:00", "2024-02-04 00:00:00"},
      {"c", "hit", "2024-01-03 00:00:00", "2024-02-01 00:00:00"},
      {"a", "hit", "2024-01-04 00:00:00", "2024-02-02 00:00:00"},
  };
  // Each note is added, then both of its times are overwritten by id, so that the three orders
  // differ.
  for (const auto& [title, content, created, updated] : notes) {
    const int32_t id = add_note(title, {{"content", content}});
    exec("UPDATE notes SET created_at = '" + std::string(created) + "', updated_at = '" + updated +
         "' WHERE id = " + std::to_string(id));
  }
  // The default order is newest creation first, and title sorts descending unless the exact text
  // ASC is given, so asc keeps the default. A sort field outside the accepted set, including TITLE
  // and text carrying SQL, falls back to creation order. limit 0 gives nothing, a negative limit
  // removes the limit but keeps the offset, an offset without a limit is ignored, and a negative
  // offset counts as none.
  const std::pair<Json, Titles> cases[] = {
      {Json::object(), {"a", "c", "b"}},
      {{{"sort_by", "created_at"}, {"sort_order", "ASC"}}, {"b", "c", "a"}},
      {{{"sort_by", "title"}}, {"c", "b", "a"}},
      {{{"sort_by", "title"}, {"sort_order", "ASC"}}, {"a", "b", "c"}},
      {{{"sort_by", "title"}, {"sort_order", "asc"}}, {"c", "b", "a"}},
      {{{"sort_by", "updated_at"}, {"sort_order", "ASC"}}, {"c", "a", "b"}},
      {{{"sort_by", "TITLE"}}, {"a", "c", "b"}},
      {{{"sort_by", "n.title; DROP TABLE notes"}, {"sort_order", "ASC; --"}}, {"a", "c", "b"}},
      {{{"limit", 0}}, {}},
      {{{"limit", 2}}, {"a", "c"}},
      {{{"limit", 2}, {"offset", 1}}, {"c", "b"}},
      {{{"limit", 2}, {"offset", 3}}, {}},
      {{{"offset", 2}}, {"a", "c", "b"}},
      {{{"limit", -1}, {"offset", 1}}, {"c", "b"}},
      {{{"limit", 2}, {"offset", -5}}, {"a", "c"}},
  };
  for (auto [request, expected] : cases) {
    // Every case searches for hit, which x does not contain, and the final count shows no case
    // removed a row.
    request["query"] = "hit";
    EXPECT_EQ(search(request), expected) << request.dump();
  }
  EXPECT_EQ(count("SELECT COUNT(*) FROM notes"), 4);
}

// Notes that share the sort key (made in the same second, or with the same title) come in the
// order they were made, whatever the sort, the direction, the filters and the page.
TEST_F(SearchTest, NotesWithTheSameSortKeyComeInTheOrderTheyWereMade) {
  const int32_t tag = add_tag("t");
  for (int i = 0; i < 12; ++i) {
    add_note("title " + std::to_string(i % 2),
             {{"content", "hit"},
              {"category_id", 1 + i % 3},
              {"tag_ids", i % 4 == 0 ? Json::array() : Json{tag}}});
  }
  // Ids 1 to 12 get creation day id % 2 + 1, so odd ids share 2024-01-02 and even ids share
  // 2024-01-01. They get update day id % 3 + 1. Titles alternate, so even ids carry title 1.
  exec(
      "UPDATE notes SET created_at = '2024-01-0' || (id % 2 + 1) || ' 00:00:00', "
      "updated_at = '2024-02-0' || (id % 3 + 1) || ' 00:00:00'");
  const auto ids = [&](Json request) {
    request["query"] = "hit";
    std::vector<int32_t> out;
    for (const auto& note : ok("search_notes", {{"request", request}})) {
      out.push_back(note["id"].get<int32_t>());
    }
    return out;
  };
  using Ids = std::vector<int32_t>;
  // Within each group of equal keys, ids rise in every case, ascending or descending. The default
  // order lists the odd ids (day 2) and then the even ones; ASC swaps the groups but not their
  // inner order. Under updated_at, ids 2, 5, 8 and 11 share day 3. Category 2 holds ids 2, 5, 8
  // and 11, and ids 1, 5 and 9 have no tag.
  const std::pair<Json, Ids> cases[] = {
      {Json::object(), {1, 3, 5, 7, 9, 11, 2, 4, 6, 8, 10, 12}},
      {{{"sort_order", "ASC"}}, {2, 4, 6, 8, 10, 12, 1, 3, 5, 7, 9, 11}},
      {{{"sort_by", "title"}}, {2, 4, 6, 8, 10, 12, 1, 3, 5, 7, 9, 11}},
      {{{"sort_by", "title"}, {"sort_order", "ASC"}}, {1, 3, 5, 7, 9, 11, 2, 4, 6, 8, 10, 12}},
      {{{"sort_by", "updated_at"}}, {2, 5, 8, 11, 1, 4, 7, 10, 3, 6, 9, 12}},
      {{{"limit", 4}, {"offset", 4}}, {9, 11, 2, 4}},
      {{{"limit", 3}}, {1, 3, 5}},
      {{{"category_id", 2}}, {5, 11, 2, 8}},
      {{{"tag_id", tag}, {"sort_order", "ASC"}}, {2, 4, 6, 8, 10, 12, 3, 7, 11}},
      {{{"tag_ids", {tag}}, {"sort_by", "title"}, {"limit", 5}}, {2, 4, 6, 8, 10}},
  };
  for (const auto& [request, expected] : cases) {
    EXPECT_EQ(ids(request), expected) << request.dump();
  }
}

// A search reads the notes table in one pass and sorts only its matches; only a search in creation
// order with a limit walks the live notes' index, which ends after the notes it answers. Asked of a
// library the planner knows to be large.
TEST_F(SearchTest, ReadsTheTableInOnePassUnlessALimitEndsTheIndexWalk) {
  auto connection = db();
  // Two thousand notes spread over four categories, with distinct creation times, followed by
  // ANALYZE, so the planner sees a large table.
  ASSERT_TRUE(connection.execute(
      "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 2000) "
      "INSERT INTO notes (title, category_id, created_at) SELECT 'n', 1 + i % 4, "
      "datetime(i, 'unixepoch') FROM k"));
  ASSERT_TRUE(connection.execute("ANALYZE"));
  // The statement calls the note text function, so the function must be registered on this
  // connection before EXPLAIN can prepare the statement.
  ASSERT_TRUE(quillspire_lib::register_note_text_function(connection,
                                                          quillspire_lib::encryption::Key(32, 1)));
  using quillspire_lib::SearchNotesRequest;
  const auto request = [](auto change) {
    SearchNotesRequest r;
    r.query = "x";
    change(r);
    return r;
  };
  // Whether the plan walks the index.
  const std::pair<SearchNotesRequest, bool> cases[] = {
      {request([](auto&) {}), false},
      {request([](auto& r) { r.sort_order = "ASC"; }), false},
      {request([](auto& r) { r.sort_by = "title", r.limit = 20; }), false},
      {request([](auto& r) { r.category_id = 2; }), false},
      {request([](auto& r) {
         // The second value of each pair says whether the plan must walk idx_notes_live_created.
         // Only the default creation-order sort with a positive limit does, with or without an
         // offset.
         r.tag_ids = std::vector<int32_t>{1, 2};
       }),
       false},
      {request([](auto& r) { r.limit = -1; }), false},
      {request([](auto& r) { r.limit = 50; }), true},
      {request([](auto& r) { r.limit = 20, r.offset = 40; }), true},
  };
  for (const auto& [asked, walks_index] : cases) {
    const auto statement = quillspire_lib::commands::search_statement(asked);
    // Column 3 of EXPLAIN QUERY PLAN holds each step's text. The steps are joined so the checks
    // can search them as one string.
    auto plan = quillspire_lib::db::query_list(
        connection, "EXPLAIN QUERY PLAN " + statement.sql, {},
        [](quillspire_lib::db::Statement& row) { return row.get_text(3); });
    ASSERT_TRUE(plan) << plan.error();
    std::string steps;
    for (const std::string& step : *plan) steps += step + "; ";
    if (walks_index) {
      // An index walk must be the first step and must leave no temporary B-tree, which would mean
      // a separate sort.
      EXPECT_TRUE(steps.starts_with("SEARCH n USING INDEX idx_notes_live_created")) << steps;
      EXPECT_EQ(steps.find("TEMP B-TREE"), std::string::npos) << steps;
    } else {
      // Otherwise the notes table n is scanned without any index, covering or not.
      EXPECT_EQ(steps.find("n USING INDEX"), std::string::npos) << steps;
      EXPECT_EQ(steps.find("n USING COVERING INDEX"), std::string::npos) << steps;
    }
  }
}

TEST_F(SearchTest, AnswersWholeNotesAndTheDatabaseErrors) {
  const int32_t tag = add_tag("标签");
  add_note(
      "n",
      {{"content", "正文"}, {"highlighted_text", "原文"}, {"category_id", 3}, {"tag_ids", {tag}}});
  const OJson found = ok("search_notes", {{"request", {{"query", "原文"}}}});
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0]["content"], "正文");
  // Category 3's name comes from the library's own categories, and the tag comes back with its
  // name, not only its id.
  EXPECT_EQ(found[0]["category_name"], "疑问");
  EXPECT_EQ(found[0]["tags"][0]["name"], "标签");
  // A 49999-character query makes SQLite refuse the pattern, and SQLite's message becomes the
  // command's error unchanged.
  EXPECT_EQ(error("search_notes", {{"request", {{"query", std::string(49999, 'q')}}}}),
            "LIKE or GLOB pattern too complex");
}

// Decrypted texts are kept between calls: each step changes a note in one way (through a
// command, or behind the program's back as another program on the library would) and the
// search and the note's own answer must see the change at once.
TEST_F(SearchTest, FindsWhatIsStoredNowAfterEveryChange) {
  const int32_t a = add_note("a", {{"content", "old words"}, {"highlighted_text", "a passage"}});
  const int32_t b = add_note("b", {{"content", "words of b"}});
  const std::string ids = " WHERE id = " + std::to_string(a);
  struct Step {
    const char* what;
    std::function<void()> change;
    Titles old_words, new_words;
    std::optional<std::string> content_of_a;
  };
  // Each step makes its change, then both searches and the note's own answer must reflect it. The
  // trash hides a from search though get_note still reads it. b's stored text copied into a reads
  // as b's words yet matches neither query. Plain text written into the column matches again.
  // After permanent deletion the row is gone.
  const Step steps[] = {
      {"read", [] {}, {"a"}, {}, "old words"},
      {"edited",
       [&] {
         ok("update_note", {{"request", {{"id", a}, {"content", "new words"}}}});
       },
       {},
       {"a"},
       "new words"},
      {"in the trash",
       [&] {
         ok("delete_note", {{"id", a}});
       },
       {},
       {},
       "new words"},
      {"restored",
       [&] {
         ok("restore_note", {{"id", a}});
       },
       {},
       {"a"},
       "new words"},
      {"given b's stored text by another program",
       [&] {
         exec("UPDATE notes SET content = (SELECT content FROM notes WHERE id = " +
              std::to_string(b) + ")" + ids);
       },
       {},
       {},
       "words of b"},
      {"given a text stored before encryption",
       [&] { exec("UPDATE notes SET content = 'old words'" + ids); },
       {"a"},
       {},
       "old words"},
      {"removed for good",
       [&] {
         ok("permanently_delete_note", {{"id", a}});
       },
       {},
       {},
       {}},
  };
  for (const auto& step : steps) {
    step.change();
    EXPECT_EQ(search({{"query", "old words"}}), step.old_words) << step.what;
    EXPECT_EQ(search({{"query", "new words"}}), step.new_words) << step.what;
    // A step with no expected content checks that the row no longer exists, instead of calling
    // get_note.
    if (step.content_of_a) {
      EXPECT_EQ(ok("get_note", {{"id", a}})["content"], *step.content_of_a) << step.what;
    } else {
      EXPECT_EQ(count("SELECT COUNT(*) FROM notes" + ids), 0) << step.what;
    }
  }
  // a's marked passage went with the note, and b never had one.
  EXPECT_EQ(search({{"query", "passage"}}), Titles{});
}

// Notes under two keys (an older version made a new key when the first went missing): under
// either key, only the texts it opens are matched, however their decryptions were kept before;
// the others match neither as text nor as their stored form.
TEST_F(SearchTest, OnlyTheTextsTheKeyInPlaceOpensAreMatched) {
  // The first note is sealed under the key currently in encryption.key.
  add_note("first", {{"content", "under the first key"}});
  ASSERT_EQ(search({{"query", "first key"}}), Titles{"first"});
  const fs::path key_path = app_.data_dir() / "encryption.key";
  const quillspire_lib::encryption::Key second(32, 's');
  const std::string sealed =
      *quillspire_lib::encryption::encrypt_content("under the second key", second);
  // A note sealed under a second key is inserted directly. Under the first key, neither its text
  // nor a slice of its stored form matches.
  exec("INSERT INTO notes (title, content) VALUES ('second', '" + sealed + "')");
  const std::string first_sealed = *text("SELECT content FROM notes WHERE title = 'first'");
  EXPECT_EQ(search({{"query", "second key"}}), Titles{});
  EXPECT_EQ(search({{"query", sealed.substr(4, 12)}}), Titles{});
  // Overwriting the key file puts the second key in place. The next search opens only the second
  // note, and the first note's earlier decryption is not reused.
  std::ofstream(key_path, std::ios::binary | std::ios::trunc)
      << std::string(second.begin(), second.end());
  EXPECT_EQ(search({{"query", "under the"}}), Titles{"second"});
  EXPECT_EQ(search({{"query", first_sealed.substr(4, 12)}}), Titles{});
}

TEST_F(SearchTest, NoMatchStillMakesTheKeyFile) {
  EXPECT_EQ(search({{"query", "x"}}), Titles{});
  // A search with no notes to match still leaves a 32-byte key file in the data directory.
  EXPECT_EQ(fs::file_size(app_.data_dir() / "encryption.key"), 32u);
}

}  // namespace
}  // namespace quillspire_test
