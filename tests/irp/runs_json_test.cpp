// The runs_json form: the exact text written, the lenient forms read, the faults refused.
#include "irp/runs_json.h"

#include <gtest/gtest.h>

#include "base/json.h"

namespace {

using namespace quillspire_lib::irp;

TEST(RunsJson, WritesCompactInFieldOrder) {
  // The first run holds a quote, a backslash, a newline and CJK characters; the expected text
  // escapes the first three and writes the CJK as raw UTF-8. The second run has one mark with
  // attributes and one with null.
  const std::vector<TextRun> runs = {
      {"say \"hi\"\\\n中文", {}},
      {"x",
       {{MarkType::Link, 0, 1, std::map<std::string, std::string>{{"href", "a/b"}}},
        {MarkType::Strikethrough, 2, 3, std::nullopt}}},
  };
  auto text = runs_to_json(runs);
  ASSERT_TRUE(text) << text.error();
  EXPECT_EQ(
      *text,
      R"([{"text":"say \"hi\"\\\n中文","marks":[]},)"
      R"({"text":"x","marks":[{"mark_type":"Link","start":0,"end":1,"attributes":{"href":"a/b"}},)"
      R"({"mark_type":"Strikethrough","start":2,"end":3,"attributes":null}]}])");
  // An empty run list writes "[]".
  EXPECT_EQ(*runs_to_json({}), "[]");
}

TEST(RunsJson, WritingInvalidUtf8Fails) {
  // Byte 0xff cannot occur in UTF-8, so writing fails instead of producing invalid JSON.
  auto text = runs_to_json({{"bad \xff byte", {}}});
  EXPECT_FALSE(text);
}

// The run list as the general JSON library writes it in compact form, an independent writer
// to compare with.
std::string library_text(const std::vector<TextRun>& runs) {
  using quillspire_lib::OJson;
  // An independent reference: dump(-1, ' ', false, strict) gives compact output, keeps non-ASCII
  // text as raw UTF-8, and throws on invalid UTF-8.
  OJson list = OJson::array();
  for (const auto& run : runs) {
    OJson marks = OJson::array();
    for (const auto& mark : run.marks) {
      // Absent attributes become JSON null and present ones, even empty, become an object,
      // matching the runs_to_json output shown in the first test.
      marks.push_back({{"mark_type", mark_type_name(mark.mark_type)},
                       {"start", mark.start},
                       {"end", mark.end},
                       {"attributes", mark.attributes ? OJson(*mark.attributes) : OJson()}});
    }
    list.push_back({{"text", run.text}, {"marks", marks}});
  }
  // A strict-handler throw becomes "error: " plus the exception text, so the failure test can
  // compare runs_to_json's error text against it.
  try {
    return list.dump(-1, ' ', false, OJson::error_handler_t::strict);
  } catch (const OJson::exception& e) {
    return std::string("error: ") + e.what();
  }
}

// All 128 ASCII values, including NUL and every control character, so each escape the writer
// chooses must match the library's.
std::string every_ascii_byte() {
  std::string text;
  for (int c = 0; c < 0x80; ++c) text.push_back(static_cast<char>(c));
  return text;
}

// The cases cover an empty list and empty text, every ASCII byte, multi-byte sequences, DEL and a
// trailing backslash. They also cover a mark ending at UINT64_MAX with attribute keys that are
// empty or hold a control character, a start greater than its end, empty attributes, and a
// zero-length range.
TEST(RunsJson, WritesWhatTheJsonLibraryWrites) {
  using Attributes = std::map<std::string, std::string>;
  const std::vector<std::vector<TextRun>> cases = {
      {},
      {{"", {}}},
      {{every_ascii_byte(), {}}},
      {{"第一章 开端 \xF0\x9F\x93\x96 \xE2\x80\xA8 / \x7F", {}}, {"tail\\", {}}},
      {{"x",
        {{MarkType::Link, 0, 18446744073709551615ull,
          Attributes{{"href", "a\"b\\c\n"}, {"\x01title", "标题\t"}, {"", ""}}},
         {MarkType::Code, 5, 2, Attributes{}},
         {MarkType::Underline, 1, 1, std::nullopt}}},
       {"y", {{MarkType::Italic, 0, 0, std::nullopt}}}},
  };
  for (const auto& runs : cases) {
    auto text = runs_to_json(runs);
    ASSERT_TRUE(text) << text.error();
    EXPECT_EQ(*text, library_text(runs));
    // valid_runs_to_json returns the text directly; for valid input it must give exactly what
    // runs_to_json gives.
    EXPECT_EQ(valid_runs_to_json(runs), library_text(runs));
  }
}

TEST(RunsJson, TextThatIsNotUtf8FailsAsTheJsonLibraryReportsIt) {
  using Attributes = std::map<std::string, std::string>;
  // Each string is malformed UTF-8 in a different way. It is placed in run text, in an href value
  // and in an attribute key, and every placement must fail with the library's own message.
  for (const std::string bad :
       {"\xff", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "a\xE4\xB8"}) {
    const std::vector<std::vector<TextRun>> cases = {
        {{"ok", {}}, {"in text " + bad, {}}},
        {{"t", {{MarkType::Link, 0, 1, Attributes{{"href", bad}}}}}},
        {{"t", {{MarkType::Link, 0, 1, Attributes{{bad, "v"}}}}}},
    };
    for (const auto& runs : cases) {
      auto text = runs_to_json(runs);
      // If writing unexpectedly succeeds, the text it wrote is printed.
      ASSERT_FALSE(text) << *text;
      EXPECT_EQ("error: " + text.error(), library_text(runs));
    }
  }
}

TEST(RunsJson, RoundTripsEveryMarkType) {
  std::vector<TextMark> marks;
  for (auto type : {MarkType::Bold, MarkType::Italic, MarkType::Link, MarkType::Code,
                    MarkType::Underline, MarkType::Strikethrough}) {
    // start is UINT64_MAX and end is 7, below start. This shows the full unsigned range survives
    // writing and reading, and that start is not required to be at or below end.
    marks.push_back({type, 18446744073709551615ull, 7, std::nullopt});
  }
  auto text = runs_to_json({{"t", marks}});
  ASSERT_TRUE(text);
  auto back = runs_from_json(*text);
  ASSERT_TRUE(back) << back.error();
  ASSERT_EQ(back->size(), 1u);
  ASSERT_EQ((*back)[0].marks.size(), 6u);
  for (std::size_t i = 0; i < marks.size(); ++i) {
    EXPECT_EQ((*back)[0].marks[i].mark_type, marks[i].mark_type);
    EXPECT_EQ((*back)[0].marks[i].start, 18446744073709551615ull);
  }
}

// Expected shape of an accepted input: its run count, the first run's mark count, and whether that
// run's first mark has attributes.
struct Accepted {
  const char* name;
  const char* json;
  std::size_t runs;
  std::size_t marks_of_first;
  bool first_mark_has_attributes;
};

void PrintTo(const Accepted& c, std::ostream* os) {
  *os << c.name;
}

class RunsJsonAccepted : public testing::TestWithParam<Accepted> {};

TEST_P(RunsJsonAccepted, Reads) {
  const auto& c = GetParam();
  auto runs = runs_from_json(c.json);
  ASSERT_TRUE(runs) << runs.error();
  ASSERT_EQ(runs->size(), c.runs);
  // The early returns skip checks that would index an empty list.
  if (c.runs == 0) return;
  ASSERT_EQ((*runs)[0].marks.size(), c.marks_of_first);
  if (c.marks_of_first == 0) return;
  EXPECT_EQ((*runs)[0].marks[0].attributes.has_value(), c.first_mark_has_attributes);
}

// Runs and marks may also be positional arrays, and keys may come in any order. Unknown keys are
// skipped, even ones holding duplicate keys of their own. A missing attributes key reads as
// absent, while {} reads as present. mark_type may be an object with one key and a null value.
// Mark ranges are not checked against the text length.
INSTANTIATE_TEST_SUITE_P(
    Forms, RunsJsonAccepted,
    testing::Values(
        Accepted{"empty", "[]", 0, 0, false},
        Accepted{"whitespace_around", " \n[ ]\t\r\n ", 0, 0, false},
        Accepted{"plain_paragraph", R"([{"text":"a","marks":[]}])", 1, 0, false},
        Accepted{"positional_run", R"([["a",[]]])", 1, 0, false},
        Accepted{"positional_mark", R"([["a",[["Bold",0,1,null]]]])", 1, 1, false},
        Accepted{"positional_mark_with_attributes", R"([["a",[["Link",0,1,{"href":"x"}]]]])", 1, 1,
                 true},
        Accepted{
            "unknown_keys_skipped",
            R"([{"z":{"k":1,"k":2},"text":"a","marks":[{"mark_type":"Bold","start":0,"end":0,"extra":[1,{}]}],"x":null}])",
            1, 1, false},
        Accepted{"attributes_missing",
                 R"([{"text":"a","marks":[{"mark_type":"Code","start":0,"end":1}]}])", 1, 1, false},
        Accepted{
            "attributes_empty_object",
            R"([{"text":"a","marks":[{"mark_type":"Code","start":0,"end":1,"attributes":{}}]}])", 1,
            1, true},
        Accepted{"mark_type_object_form",
                 R"([{"text":"a","marks":[{"mark_type":{"Italic":null},"start":0,"end":1}]}])", 1,
                 1, false},
        Accepted{"range_beyond_text",
                 R"([{"text":"a","marks":[{"mark_type":"Bold","start":50,"end":99}]}])", 1, 1,
                 false},
        Accepted{
            "keys_in_any_order",
            R"([{"marks":[{"end":1,"attributes":null,"start":0,"mark_type":"Bold"}],"text":"a"}])",
            1, 1, false}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// Only a fragment of the error text is expected, checked as a substring.
struct Rejected {
  const char* name;
  const char* json;
  const char* message_part;
};

void PrintTo(const Rejected& c, std::ostream* os) {
  *os << c.name;
}

class RunsJsonRejected : public testing::TestWithParam<Rejected> {};

TEST_P(RunsJsonRejected, Fails) {
  const auto& c = GetParam();
  auto runs = runs_from_json(c.json);
  // The input is printed if it was unexpectedly accepted.
  ASSERT_FALSE(runs) << c.json;
  EXPECT_NE(runs.error().find(c.message_part), std::string::npos) << runs.error();
}

// Duplicate known fields are refused, though duplicates inside skipped keys are accepted. Numbers
// must be non-negative integers, so even 1.0 is refused. Positional runs need exactly 2 elements
// and positional marks exactly 4. Mark type names match case-sensitively.
INSTANTIATE_TEST_SUITE_P(
    Faults, RunsJsonRejected,
    testing::Values(
        Rejected{"not_json", "not json", "syntax error"},
        Rejected{"empty_text", "", "syntax error"},
        Rejected{"trailing_content", R"([] [])", "syntax error"},
        Rejected{"object_not_list", R"({"text":"a","marks":[]})", "invalid type: map"},
        Rejected{"missing_text", R"([{"marks":[]}])", "missing field `text`"},
        Rejected{"missing_marks", R"([{"text":"a"}])", "missing field `marks`"},
        Rejected{"null_marks", R"([{"text":"a","marks":null}])", "invalid type: null"},
        Rejected{"missing_mark_type", R"([{"text":"a","marks":[{"start":0,"end":0}]}])",
                 "missing field `mark_type`"},
        Rejected{"missing_start", R"([{"text":"a","marks":[{"mark_type":"Bold","end":0}]}])",
                 "missing field `start`"},
        Rejected{"missing_end", R"([{"text":"a","marks":[{"mark_type":"Bold","start":0}]}])",
                 "missing field `end`"},
        Rejected{"duplicate_text", R"([{"text":"a","text":"b","marks":[]}])",
                 "duplicate field `text`"},
        Rejected{"duplicate_in_mark",
                 R"([{"text":"a","marks":[{"mark_type":"Bold","start":0,"start":1,"end":0}]}])",
                 "duplicate field `start`"},
        Rejected{
            "duplicate_attribute",
            R"([{"text":"a","marks":[{"mark_type":"Link","start":0,"end":0,"attributes":{"href":"a","href":"b"}}]}])",
            "duplicate field `href`"},
        Rejected{"lower_case_mark_type",
                 R"([{"text":"a","marks":[{"mark_type":"bold","start":0,"end":0}]}])",
                 "unknown variant `bold`"},
        Rejected{"unknown_mark_type",
                 R"([{"text":"a","marks":[{"mark_type":"Highlight","start":0,"end":0}]}])",
                 "unknown variant `Highlight`"},
        Rejected{"mark_type_object_with_value",
                 R"([{"text":"a","marks":[{"mark_type":{"Bold":1},"start":0,"end":0}]}])",
                 "invalid type: integer `1`"},
        Rejected{
            "mark_type_object_two_keys",
            R"([{"text":"a","marks":[{"mark_type":{"Bold":null,"Code":null},"start":0,"end":0}]}])",
            "invalid type: map"},
        Rejected{"negative_start",
                 R"([{"text":"a","marks":[{"mark_type":"Bold","start":-1,"end":0}]}])",
                 "invalid value: integer `-1`"},
        Rejected{"fractional_end",
                 R"([{"text":"a","marks":[{"mark_type":"Bold","start":0,"end":1.5}]}])",
                 "invalid type: floating point"},
        Rejected{"integral_float_end",
                 R"([{"text":"a","marks":[{"mark_type":"Bold","start":0,"end":1.0}]}])",
                 "invalid type: floating point"},
        Rejected{"text_not_string", R"([{"text":5,"marks":[]}])", "invalid type: integer `5`"},
        Rejected{
            "attribute_not_string",
            R"([{"text":"a","marks":[{"mark_type":"Link","start":0,"end":0,"attributes":{"href":1}}]}])",
            "invalid type: integer `1`"},
        Rejected{"short_run_array", R"([["a"]])", "invalid length 1"},
        Rejected{"long_run_array", R"([["a",[],1]])", "invalid length 3"},
        Rejected{"short_mark_array", R"([["a",[["Bold",0,1]]]])", "invalid length 3"},
        Rejected{"run_is_string", R"(["a"])", "invalid type: string"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
