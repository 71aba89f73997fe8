// Golden tests of the records' JSON forms: encoding in field order, accepted and rejected
// received forms with their exact messages.
#include <gtest/gtest.h>

#include "base/records_json.h"

namespace quillspire_lib {
namespace {

using json_decode::Decoder;

// Each case pairs an encoded record with its exact compact text. Keys follow field order, not
// sorted order. Absent optionals are written as null, and an empty tag list is written as [].
TEST(RecordEncoding, WritesEveryFieldInOrder) {
  struct Case {
    const char* name;
    OJson encoded;
    const char* expected;
  };
  Note note;
  note.id = 7;
  note.title = "t";
  note.created_at = "2024-01-01 10:00:00";
  note.updated_at = "2024-01-02 10:00:00";
  Note tagged = note;
  tagged.tags = {Tag{3, "x", "#fff"}};
  tagged.deleted_at = "2024-02-01 00:00:00";
  // Positional fields: id, platform, an absent api_key, base_url, model, temperature, max_tokens,
  // is_active. This matches the key order in the expected text.
  AIConfig config{1, "openai", std::nullopt, "http://h/v1", "m", 0.7, 2000, true};
  const Case cases[] = {
      {"book without cover", to_json_value(Book{1, "T", "A", std::nullopt, 50}),
       R"({"id":1,"title":"T","author":"A","cover_image":null,"progress":50})"},
      {"chapter id as text", to_json_value(ChapterInfo{"C", "42", std::nullopt}),
       R"({"title":"C","id":"42","heading_level":null})"},
      {"note without tags", to_json_value(note),
       R"({"id":7,"title":"t","content":null,"category_id":null,"category_name":null,"book_id":null,"chapter_index":null,"highlighted_text":null,"annotation_type":null,"tags":[],"created_at":"2024-01-01 10:00:00","updated_at":"2024-01-02 10:00:00","deleted_at":null})"},
      {"note with a tag in the trash", to_json_value(tagged),
       R"({"id":7,"title":"t","content":null,"category_id":null,"category_name":null,"book_id":null,"chapter_index":null,"highlighted_text":null,"annotation_type":null,"tags":[{"id":3,"name":"x","color":"#fff"}],"created_at":"2024-01-01 10:00:00","updated_at":"2024-01-02 10:00:00","deleted_at":"2024-02-01 00:00:00"})"},
      {"statistics with integral average", to_json_value(NoteStatistics{60, 1, 2, 2.0, 5, 1.5}),
       R"({"total_notes":60,"today_created":1,"week_created":2,"avg_daily_created":2.0,"total_duration_seconds":5,"avg_session_duration_seconds":1.5})"},
      {"statistics with non-finite average",
       to_json_value(NoteStatistics{0, 0, 0, std::numeric_limits<double>::quiet_NaN(), 0, 0.0}),
       R"({"total_notes":0,"today_created":0,"week_created":0,"avg_daily_created":null,"total_duration_seconds":0,"avg_session_duration_seconds":0.0})"},
      {"ai config", to_json_value(config),
       R"({"id":1,"platform":"openai","api_key":null,"base_url":"http://h/v1","model":"m","temperature":0.7,"max_tokens":2000,"is_active":true})"},
      {"category statistics", to_json_value(CategoryStatistics{std::nullopt, "n", 0}),
       R"({"category_id":null,"category_name":"n","note_count":0})"},
      {"tag statistics", to_json_value(TagStatistics{2, "n", 3}),
       R"({"tag_id":2,"tag_name":"n","note_count":3})"},
      {"reading progress", to_json_value(ReadingProgress{-1, 30}),
       R"({"chapter_index":-1,"scroll_offset":30})"},
      {"chapter content", to_json_value(ChapterContentResponse{"<p>a</p>", "irp"}),
       R"({"content":"<p>a</p>","render_mode":"irp"})"},
      {"escaping", to_json_value(std::string("a\n\"\\/\x01\x7f中\t")),
       "\"a\\n\\\"\\\\/\\u0001\x7f中\\t\""},
      {"empty list", to_json_value(std::vector<Tag>{}), "[]"},
  };
  // The case name goes into the failure message, so a mismatch shows which record's encoding
  // differs.
  for (const auto& c : cases) EXPECT_EQ(to_text(c.encoded), c.expected) << c.name;
}

// Parses the text with the ordinary parser and decodes it as R. Returns the decoder's message, or
// "(decoded)" when decoding succeeds, so a form that should fail but passes shows up as a plain
// string mismatch.
template <class R>
std::string decode_error(const char* text) {
  auto result = Decoder<R>::decode(Json::parse(text));
  return result ? "(decoded)" : result.error();
}

// Messages are compared byte for byte. Each one names the kind of value found, the value in
// backquotes, and what was expected. For example, 10.0 fails as a floating point type even though
// it is integral. 3000000000 is an integer but lies above 2147483647, so it fails as an invalid
// value rather than an invalid type.
TEST(RecordDecoding, RejectsWithExactMessages) {
  struct Case {
    std::string actual;
    const char* expected;
  };
  // ChatMessage also decodes from an array. One element reports the struct's two expected
  // elements, and three elements report that fewer were expected.
  const Case cases[] = {
      {decode_error<CreateNoteRequest>(R"({"content":"c"})"), "missing field `title`"},
      {decode_error<SearchNotesRequest>(R"({"query":"q","limit":10.0})"),
       "invalid type: floating point `10.0`, expected i32"},
      {decode_error<SearchNotesRequest>(R"({"query":"q","limit":3000000000})"),
       "invalid value: integer `3000000000`, expected i32"},
      {decode_error<SearchNotesRequest>(R"({"query":"q","offset":-2147483649})"),
       "invalid value: integer `-2147483649`, expected i32"},
      {decode_error<SearchNotesRequest>(R"("q")"),
       "invalid type: string \"q\", expected struct SearchNotesRequest"},
      {decode_error<SearchNotesRequest>("null"),
       "invalid type: null, expected struct SearchNotesRequest"},
      {decode_error<AIConfig>(
           R"({"id":1,"platform":"p","model":"m","temperature":1,"max_tokens":1,"is_active":1})"),
       "invalid type: integer `1`, expected a boolean"},
      {decode_error<AIConfig>(R"({"id":1,"platform":"p"})"), "missing field `model`"},
      {decode_error<ChatMessage>(R"(["user"])"),
       "invalid length 1, expected struct ChatMessage with 2 elements"},
      {decode_error<ChatMessage>(R"(["user","c","x"])"),
       "invalid length 3, expected fewer elements in array"},
      {decode_error<ChatMessage>(R"({"role":5,"content":"c"})"),
       "invalid type: integer `5`, expected a string"},
      // Keys are examined in byte order: book_id before category_id.
      {decode_error<CreateNoteRequest>(R"({"title":"t","category_id":"x","book_id":true})"),
       "invalid type: boolean `true`, expected i32"},
      {decode_error<CreateNoteRequest>(R"({"title":"t","tag_ids":{}})"),
       "invalid type: map, expected a sequence"},
      {decode_error<CreateNoteRequest>(R"({"title":"t","tag_ids":[1,"2"]})"),
       "invalid type: string \"2\", expected i32"},
      {decode_error<UpdateNoteRequest>(R"({"id":[]})"), "invalid type: sequence, expected i32"},
      {decode_error<AIRequest>(R"({"note_content":"c","note_title":"t"})"),
       "missing field `action`"},
  };
  // Each actual message is computed while the table is built, so this loop only compares strings.
  for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected);
}

// Unknown keys, even with nested values, are ignored. An explicit null for an optional field
// decodes the same as an absent one.
TEST(RecordDecoding, AcceptsKeyedAndPositionalForms) {
  auto create = Decoder<CreateNoteRequest>::decode(
      Json::parse(R"({"title":"t","unknown":{"deep":[1,2]},"content":null})"));
  // Streaming the error shows the decoder's own message if this form is refused.
  ASSERT_TRUE(create) << create.error();
  EXPECT_EQ(create->title, "t");
  // Content given as null and tag_ids left out both end as empty optionals.
  EXPECT_FALSE(create->content);
  EXPECT_FALSE(create->tag_ids);

  auto update = Decoder<UpdateNoteRequest>::decode(Json::parse(R"({"id":3,"category_id":null})"));
  ASSERT_TRUE(update);
  EXPECT_FALSE(update->category_id);

  auto config = Decoder<AIConfig>::decode(Json::parse(
      R"({"id":1,"platform":"p","model":"m","temperature":1,"max_tokens":5,"is_active":false})"));
  ASSERT_TRUE(config);
  // The integer 1 is accepted for the double temperature and read as 1.0. An integer given for the
  // boolean is_active is refused, as shown above.
  EXPECT_EQ(config->temperature, 1.0);
  EXPECT_FALSE(config->api_key);
  EXPECT_FALSE(config->base_url);

  auto message = Decoder<ChatMessage>::decode(Json::parse(R"(["assistant","hi"])"));
  ASSERT_TRUE(message);
  EXPECT_EQ(message->role, "assistant");
  EXPECT_EQ(message->content, "hi");

  // In the positional form, null fills optional slots, the fourth slot fills tag_ids and the last
  // fills offset. An offset of -1 is accepted because only the i32 range is checked.
  auto search = Decoder<SearchNotesRequest>::decode(
      Json::parse(R"(["q",null,null,[1,2],null,null,"title","ASC",5,-1])"));
  ASSERT_TRUE(search) << search.error();
  EXPECT_EQ(search->tag_ids, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(search->offset, -1);

  // An empty title still decodes, because only the field's presence and type are checked.
  auto empty_text = Decoder<CreateNoteRequest>::decode(Json::parse(R"({"title":""})"));
  ASSERT_TRUE(empty_text);
  EXPECT_EQ(empty_text->title, "");
}

// Decodes each JSON text both as int32_t and as uint64_t. Integers that the parser keeps as
// integers are range-checked and reported as invalid values. 18446744073709551616 is one past the
// uint64 maximum, so the parser holds it as a double, and both decodes report a floating point
// type in shortest form. 1e3 is also parsed as floating point, so it is written 1000.0 and
// refused.
TEST(ScalarDecoding, IntegersAreRangeCheckedNeverWrapped) {
  struct Case {
    const char* json;
    const char* i32;
    const char* u64;
  };
  const Case cases[] = {
      {"2147483647", "2147483647", "2147483647"},
      {"-2147483648", "-2147483648", "invalid value: integer `-2147483648`, expected u64"},
      {"2147483648", "invalid value: integer `2147483648`, expected i32", "2147483648"},
      {"18446744073709551615", "invalid value: integer `18446744073709551615`, expected i32",
       "18446744073709551615"},
      {"18446744073709551616",
       "invalid type: floating point `1.8446744073709552e+19`, expected i32",
       "invalid type: floating point `1.8446744073709552e+19`, expected u64"},
      {"-1", "-1", "invalid value: integer `-1`, expected u64"},
      {"2.5", "invalid type: floating point `2.5`, expected i32",
       "invalid type: floating point `2.5`, expected u64"},
      {"1e3", "invalid type: floating point `1000.0`, expected i32",
       "invalid type: floating point `1000.0`, expected u64"},
      {"true", "invalid type: boolean `true`, expected i32",
       "invalid type: boolean `true`, expected u64"},
  };
  for (const auto& c : cases) {
    auto i = Decoder<int32_t>::decode(Json::parse(c.json));
    // A success becomes its std::to_string text, so decoded numbers and error messages are
    // compared against one expected column.
    EXPECT_EQ(i ? std::to_string(*i) : i.error(), c.i32) << c.json;
    auto u = Decoder<uint64_t>::decode(Json::parse(c.json));
    EXPECT_EQ(u ? std::to_string(*u) : u.error(), c.u64) << c.json;
  }
}

}  // namespace
}  // namespace quillspire_lib
