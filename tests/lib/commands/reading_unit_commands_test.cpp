// Reading-unit queries through the harness, on rows put in place with SQL (nothing in the
// program writes these tables).
#include <gtest/gtest.h>

#include "lib/commands/seeded_library.h"

namespace {

using quillspire_lib::Json;
using quillspire_test::SeededLibrary;

// Seeds books, reading units and segment score traces with raw SQL, then checks what
// get_reading_units and get_debug_data answer through SeededLibrary, whose call and batch wrap
// each answer as {"ok":...} or {"error":...}. SetUp turns off check constraints on the library's
// connection and inserts books 1 and 2, so each test can add rows the schema would refuse. Units
// are listed in start-block order and traces in segment-id text order. Stored values with no known
// form come back as null or as a default, and a single unreadable row turns the whole answer into
// an error.
class ReadingUnits : public testing::Test {
 protected:
  void SetUp() override {
    // Rows that the tables' checks would refuse stand for databases written by other means.
    lib_.exec(
        "PRAGMA ignore_check_constraints = ON;"
        "INSERT INTO books (id, title, file_path) VALUES (1, 'a', '/a'), (2, 'b', '/b');");
  }
  SeededLibrary lib_;
};

// Unknown, negative and absent book ids give an empty list rather than an error, for both
// commands. batch runs all four calls inside one capture of standard error.
TEST_F(ReadingUnits, EmptyForEveryBookInAFreshLibrary) {
  const auto answers = lib_.batch({{"get_reading_units", {{"bookId", 1}}},
                                   {"get_debug_data", {{"bookId", 1}}},
                                   {"get_reading_units", {{"bookId", -9}}},
                                   {"get_debug_data", {{"bookId", 404}}}});
  for (const auto& answer : answers) EXPECT_EQ(answer, Json::parse(R"({"ok":[]})"));
}

TEST_F(ReadingUnits, UnitsInBlockOrder) {
  // Unit z starts at block 10 and a at block 30, so z comes first though it was inserted second,
  // and book 2's unit q is left out. Content type 'Body' comes back null while 'body' passes, so
  // the match is case-sensitive. summary is null even for a, whose summary text, time and model
  // are all set.
  lib_.exec(
      "INSERT INTO reading_units (id, book_id, title, level, parent_id, segment_ids, "
      "start_block_id, end_block_id, source, content_type, summary_text, summary_generated_at, "
      "summary_model, created_at) VALUES "
      "('a', 1, '后记', 2, 'z', '[]', 30, 40, 'heuristic', 'Body', 's', 5, 'm', 0),"
      "('z', 1, '正文', 1, NULL, '[\"s1\",\"s2\"]', 10, 29, 'toc', 'body', NULL, NULL, NULL, 0),"
      "('q', 2, 'other', 1, NULL, '[]', 1, 1, 'toc', NULL, NULL, NULL, NULL, 0);");
  const Json answer = lib_.call("get_reading_units", {{"bookId", 1}});
  EXPECT_EQ(answer, Json::parse(R"({"ok":[
    {"id":"z","book_id":1,"title":"正文","level":1,"parent_id":null,"segment_ids":["s1","s2"],
     "start_block_id":10,"end_block_id":29,"source":"toc","content_type":"body","summary":null},
    {"id":"a","book_id":1,"title":"后记","level":2,"parent_id":"z","segment_ids":[],
     "start_block_id":30,"end_block_id":40,"source":"heuristic","content_type":null,
     "summary":null}]})"));
}

TEST_F(ReadingUnits, UnreadableUnitFailsTheList) {
  // Each case pairs a bad segment_ids text or level with a piece of the error text it must
  // produce.
  struct Case {
    const char* segment_ids;
    const char* level;
    const char* error_part;
  };
  // The cases are text that is not JSON, a JSON array of numbers instead of strings, a negative
  // level, and a level stored as text.
  const Case cases[] = {
      {"s1,s2", "1", "parse error"},
      {"[1]", "1", "invalid type: integer `1`"},
      {"[]", "-1", "out of range"},
      {"[]", "'one'", "Invalid column type Text"},
  };
  for (const auto& c : cases) {
    // A fresh library for each case keeps one bad row from reaching the next case. The good row
    // 'ok' shows that one unreadable row fails the list even when the others read fine.
    SeededLibrary lib;
    lib.exec(std::string("PRAGMA ignore_check_constraints = ON;"
                         "INSERT INTO books (id, title, file_path) VALUES (1, 'a', '/a');"
                         "INSERT INTO reading_units (id, book_id, title, level, segment_ids, "
                         "start_block_id, end_block_id, source, created_at) VALUES "
                         "('ok', 1, 't', 1, '[]', 0, 0, 'toc', 0), ('bad', 1, 't', ") +
             c.level + ", '" + c.segment_ids + "', 1, 1, 'toc', 0);");
    const Json answer = lib.call("get_reading_units", {{"bookId", 1}});
    ASSERT_TRUE(answer.contains("error")) << c.segment_ids << " " << answer;
    EXPECT_NE(answer["error"].get<std::string>().find(c.error_part), std::string::npos) << answer;
  }
}

// s10 sorts before s2 because ids compare as text. Decision 'new' reads as createnew and the
// unknown 'other' as merge. Fallback 1 reads as true but 2 as false, and content type 'Body' reads
// as null. Whole-number scores and totals come back as doubles (2 to 2.0, 3 to 3.0). The book 2
// trace is left out, and neither book_id nor created_at appears in the answer.
TEST_F(ReadingUnits, ScoreTracesInSegmentTextOrder) {
  lib_.exec(
      "INSERT INTO debug_segment_scores (segment_id, book_id, scores, weights, total_score, "
      "decision, decision_reason, fallback, fallback_reason, content_type, level, created_at) "
      "VALUES "
      "('s2', 1, '{\"toc\":1.5}', '{}', 3, 'merge', 'r2', 0, NULL, 'backmatter', NULL, 0),"
      "('s10', 1, '{\"heading\":2,\"length\":0.25}', '{\"toc\":1.5}', 2.5, 'new', 'r10', 1, "
      "'short', 'frontmatter', 2, 0),"
      "('s3', 1, '{}', '{}', 0, 'createnew', 'r3', 0, NULL, NULL, 1, 0),"
      "('s4', 1, '{}', '{}', 0, 'other', 'r4', 2, NULL, 'Body', NULL, 0),"
      "('x', 2, '{}', '{}', 0, 'merge', 'r', 0, NULL, NULL, NULL, 0);");
  const Json answer = lib_.call("get_debug_data", {{"bookId", 1}});
  EXPECT_EQ(answer, Json::parse(R"({"ok":[
    {"segment_id":"s10","scores":{"heading":2.0,"length":0.25},"weights":{"toc":1.5},
     "total_score":2.5,"decision":"createnew","decision_reason":"r10","fallback":true,
     "fallback_reason":"short","content_type":"frontmatter","level":2},
    {"segment_id":"s2","scores":{"toc":1.5},"weights":{},"total_score":3.0,"decision":"merge",
     "decision_reason":"r2","fallback":false,"fallback_reason":null,"content_type":"backmatter",
     "level":null},
    {"segment_id":"s3","scores":{},"weights":{},"total_score":0.0,"decision":"createnew",
     "decision_reason":"r3","fallback":false,"fallback_reason":null,"content_type":null,
     "level":1},
    {"segment_id":"s4","scores":{},"weights":{},"total_score":0.0,"decision":"merge",
     "decision_reason":"r4","fallback":false,"fallback_reason":null,"content_type":null,
     "level":null}]})"));
}

// A scores map whose value is a string rather than a number fails the whole answer, not only that
// trace.
TEST_F(ReadingUnits, ScoresThatAreNoNumberMapFailTheList) {
  lib_.exec(
      "INSERT INTO debug_segment_scores (segment_id, book_id, scores, weights, total_score, "
      "decision, decision_reason, created_at) VALUES "
      "('s1', 1, '{\"toc\":\"high\"}', '{}', 1, 'merge', 'r', 0);");
  const Json answer = lib_.call("get_debug_data", {{"bookId", 1}});
  ASSERT_TRUE(answer.contains("error")) << answer;
  EXPECT_NE(answer["error"].get<std::string>().find("invalid type: string"), std::string::npos);
}

}  // namespace
