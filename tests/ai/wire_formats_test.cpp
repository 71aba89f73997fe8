// Request bodies as the services receive them, and the strict reading of their answers.
#include "ai/wire_formats.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using namespace quillspire_lib;

// A message's entries come out in key order, content before role, whatever order they were given
// in, and an empty message is written as {}. The temperature 1.0 keeps its ".0". Non-ASCII text
// stays as it is, while the quote and line feed are escaped.
TEST(WireFormatsTest, OpenAIRequestKeepsFieldOrderAndWritesFloatsWithAFraction) {
  const OpenAIRequest request{
      "gpt", {{{"role", "system"}, {"content", "你好\n\"q\""}}, {}}, 1.0, 2000};
  EXPECT_EQ(write_request(request),
            R"({"model":"gpt","messages":[{"content":"你好\n\"q\"","role":"system"},{}],)"
            R"("temperature":1.0,"max_tokens":2000})");
}

// max_tokens is written second and unchecked, so -5 passes through. The system field is left out
// when absent and placed after max_tokens when set. An empty model is still written.
TEST(WireFormatsTest, AnthropicRequestWritesMaxTokensSecondAndSystemOnlyWhenGiven) {
  AnthropicRequest request{"claude", -5, std::nullopt, {{"user", "a"}, {"assistant", ""}}, 0.7};
  EXPECT_EQ(write_request(request),
            R"({"model":"claude","max_tokens":-5,"messages":[{"role":"user","content":"a"},)"
            R"({"role":"assistant","content":""}],"temperature":0.7})");
  request.system = "S";
  request.messages.clear();
  request.model.clear();
  EXPECT_EQ(write_request(request),
            R"({"model":"","max_tokens":-5,"system":"S","messages":[],"temperature":0.7})");
}

// The prompt becomes the only part of the only content, and generationConfig lists maxOutputTokens
// before temperature.
TEST(WireFormatsTest, GoogleBodyIsWrittenInKeyOrder) {
  EXPECT_EQ(write_google_request("abc", 0.7, 2000),
            R"({"contents":[{"parts":[{"text":"abc"}]}],)"
            R"("generationConfig":{"maxOutputTokens":2000,"temperature":0.7}})");
}

// Infinity and NaN have no JSON number form, so both are written as null.
TEST(WireFormatsTest, NonFiniteTemperatureIsWrittenAsNull) {
  const double values[] = {std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN()};
  for (double value : values) {
    EXPECT_EQ(write_google_request("", value, 1),
              R"({"contents":[{"parts":[{"text":""}]}],)"
              R"("generationConfig":{"maxOutputTokens":1,"temperature":null}})");
  }
}

TEST(WireFormatsTest, ControlCharactersAreEscapedAndNothingElse) {
  const OpenAIRequest request{"m\x01\t/é", {}, 0.25, 0};
  EXPECT_EQ(write_request(request),
            R"({"model":"m\u0001\t/é","messages":[],"temperature":0.25,"max_tokens":0})");
}

// Each reader takes the text of the first element of its list, ignores members it does not use
// however deeply nested, and accepts JSON whitespace around the body, including the trailing
// \r\n\t.
TEST(WireFormatsTest, ReadsTheAnswerPathOfEachFamily) {
  auto openai = read_openai_answer(
      R"( {"id":"x","choices":[{"index":0,"message":{"role":"assistant","content":"A"}},)"
      R"({"message":{"content":"B"}}],"usage":{"deep":[1,{"k":null}]}} )"
      "\r\n\t");
  ASSERT_TRUE(openai.ok()) << openai.error();
  EXPECT_EQ(openai.value(), "A");

  auto anthropic = read_anthropic_answer(R"({"content":[{"type":"text","text":"好"}]})");
  ASSERT_TRUE(anthropic.ok()) << anthropic.error();
  EXPECT_EQ(anthropic.value(), "好");

  auto google =
      read_google_answer(R"({"candidates":[{"content":{"parts":[{"text":"G"}],"role":"model"}},)"
                         R"({"content":{"parts":[]}}]})");
  ASSERT_TRUE(google.ok()) << google.error();
  EXPECT_EQ(google.value(), "G");
}

// No value when a list on the path is empty, also when a later element has a text.
TEST(WireFormatsTest, AnEmptyListOnThePathGivesNoAnswer) {
  // All three readers share one signature: a well-formed body with an empty list on the path reads
  // as success with no value. In the last case the first candidate has no parts, so the answer is
  // none although the second candidate has a text.
  const std::pair<const char*, Result<std::optional<std::string>> (*)(std::string_view)> cases[] = {
      {R"({"choices":[]})", read_openai_answer},
      {R"({"content":[]})", read_anthropic_answer},
      {R"({"candidates":[]})", read_google_answer},
      {R"({"candidates":[{"content":{"parts":[]}},{"content":{"parts":[{"text":"later"}]}}]})",
       read_google_answer},
  };
  for (const auto& [body, read] : cases) {
    auto answer = read(body);
    ASSERT_TRUE(answer.ok()) << body;
    EXPECT_EQ(answer.value(), std::nullopt) << body;
  }
  // An empty text differs from no answer: it is a value.
  auto empty_text = read_openai_answer(R"({"choices":[{"message":{"content":""}}]})");
  ASSERT_TRUE(empty_text.ok());
  EXPECT_EQ(empty_text.value(), "");  // an empty text is an answer
}

// Tracing [[[["A"]]]]: the outer array is the top record with its one field choices. Its first
// element is the choice record, whose one field is message, and that message record's one field
// content is "A".
TEST(WireFormatsTest, OneFieldRecordsMayBeWrittenAsOneElementArrays) {
  auto openai = read_openai_answer(R"([[[["A"]]]])");
  ASSERT_TRUE(openai.ok()) << openai.error();
  EXPECT_EQ(openai.value(), "A");
  EXPECT_TRUE(read_openai_answer(R"({"choices":[]})").ok());
}

// A refused body paired with the reason it is refused.
struct BadBody {
  const char* why;
  const char* body;
};

// Any body that is not exactly the expected record fails. This covers a wrong type or null on the
// path, a missing list, a repeated key at any depth, a byte-order mark, anything after the value,
// an array record of the wrong length, non-JSON whitespace, invalid UTF-8 and a non-object top
// level.
TEST(WireFormatsTest, RefusesBodiesThatAreNotExactlyTheRecord) {
  const BadBody openai_cases[] = {
      {"content null", R"({"choices":[{"message":{"content":null}}]})"},
      {"content a number", R"({"choices":[{"message":{"content":1}}]})"},
      {"choices null", R"({"choices":null})"},
      {"choices missing", R"({"object":"x"})"},
      {"duplicate top-level key", R"({"choices":[],"choices":[]})"},
      {"duplicate unknown key deep inside", R"({"choices":[],"x":{"a":1,"a":2}})"},
      {"byte-order mark", "\xEF\xBB\xBF{\"choices\":[]}"},
      {"trailing garbage", R"({"choices":[]} x)"},
      {"two values", R"({"choices":[]}{})"},
      {"empty array record", R"({"choices":[[]]})"},
      {"two-element array record", R"({"choices":[[{"content":"a"},1]]})"},
      {"not JSON", "<html>oops</html>"},
      {"empty body", ""},
      {"a vertical tab is no JSON whitespace", "\v{\"choices\":[]}"},
      {"invalid UTF-8 in a string", "{\"choices\":[],\"x\":\"\xff\"}"},
      {"not an object", R"("choices")"},
  };
  for (const auto& c : openai_cases) {
    EXPECT_FALSE(read_openai_answer(c.body).ok()) << c.why;
  }
  // Refused although the first element has a text: a later element that does not fit the record
  // fails the read.
  EXPECT_FALSE(read_anthropic_answer(
                   R"({"content":[{"type":"text","text":"a"},{"type":"tool_use","id":"t"}]})")
                   .ok());
  // A candidate without content fails the read rather than giving no answer.
  EXPECT_FALSE(read_google_answer(R"({"candidates":[{"finishReason":"SAFETY"}]})").ok());
}

// Same keys in sibling or nested objects are no repetition; a repetition at any depth is.
TEST(WireFormatsTest, KeysRepeatOnlyWithinOneObject) {
  // A key repeated across sibling or nested objects is accepted, and the same key repeated inside
  // one object fails even with another member between. Every element of choices must fit the
  // record, so a later message without content also fails.
  const std::pair<const char*, bool> cases[] = {
      {R"({"choices":[{"message":{"content":"A","x":{"content":1}},"x":[{"a":1},{"a":2}]}]})",
       true},
      {R"({"x":{"a":{"a":{"a":1}},"b":{"a":1}},"choices":[]})", true},
      {R"({"choices":[{"message":{"content":"A"}},{"message":{"content":"B"},"message":{}}]})",
       false},
      {R"({"choices":[{"message":{"content":"A","content":"B"}}]})", false},
      {R"({"choices":[],"x":[[{"k":1,"j":{"k":2},"k":3}]]})", false},
      {R"({"choices":[{"message":{"content":"A"}},{"message":{"text":"B"}}]})", false},
  };
  for (const auto& [body, reads] : cases) EXPECT_EQ(read_openai_answer(body).ok(), reads) << body;
}

}  // namespace
