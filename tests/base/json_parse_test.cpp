// The bounded reader of outside JSON: the same values as the ordinary parser, the depth bound
// exactly at its edge, and hostile nesting refused without recursion.
#include "base/json_parse.h"

#include <gtest/gtest.h>

namespace quillspire_lib {
namespace {

std::string nested_arrays(std::size_t levels) {
  return std::string(levels, '[') + std::string(levels, ']');
}

std::string nested_objects(std::size_t levels) {
  std::string text;
  for (std::size_t i = 0; i < levels; ++i) text += "{\"k\":";
  text += "1";
  text += std::string(levels, '}');
  return text;
}

TEST(BoundedJson, ReadsWhatTheOrdinaryParserReads) {
  for (const char* text :
       {R"({"cmd":"get_note","args":{"id":4,"list":[1,-2,3.5,"x",null,true,{}]}})", "[]", "{}", "0",
        "-7", "18446744073709551615", "2.5e3", R"("文字 \" \\ \n \u00e9")", "null", " \n[1, 2]\t ",
        R"({"a":1,"a":2})", R"({"b":[[],[[]]],"a":{"c":{}}})"}) {
    SCOPED_TRACE(text);
    auto parsed = parse_bounded_json(text, kMaxArgumentDepth);
    ASSERT_TRUE(parsed.ok());
    EXPECT_EQ(parsed.value(), Json::parse(text));
    EXPECT_EQ(to_text(parsed.value()), to_text(Json::parse(text)));
  }
}

TEST(BoundedJson, RefusesWhatIsNotOneJsonValue) {
  for (const char* text :
       {"", " ", "{bad", "[1,]", "{\"a\":1}x", "[1] [2]", "\"\xff\"", "{\"a\"}", "nul", "[", "]"}) {
    SCOPED_TRACE(text);
    auto parsed = parse_bounded_json(text, kMaxArgumentDepth);
    ASSERT_FALSE(parsed.ok());
    EXPECT_EQ(parsed.error(), JsonParseFailure::Invalid);
  }
}

TEST(BoundedJson, NestingUpToTheBoundIsReadAndOneMoreIsRefused) {
  for (auto* nested : {&nested_arrays, &nested_objects}) {
    auto at_bound = parse_bounded_json(nested(kMaxArgumentDepth), kMaxArgumentDepth);
    ASSERT_TRUE(at_bound.ok());
    EXPECT_EQ(at_bound.value(), Json::parse(nested(kMaxArgumentDepth)));
    auto over = parse_bounded_json(nested(kMaxArgumentDepth + 1), kMaxArgumentDepth);
    ASSERT_FALSE(over.ok());
    EXPECT_EQ(over.error(), JsonParseFailure::TooDeep);
    EXPECT_TRUE(parse_bounded_json(nested(3), 3).ok());
    EXPECT_FALSE(parse_bounded_json(nested(4), 3).ok());
  }
  // Siblings do not add up: only the depth counts.
  EXPECT_TRUE(parse_bounded_json("[[1],[2],[[3]],{\"a\":[4]}]", 3).ok());
}

TEST(BoundedJson, HostileNestingIsRefusedAsTooDeep) {
  // Deep enough to overflow the stack of any recursive copy or comparison of the value.
  for (const std::string& text :
       {nested_arrays(100000), nested_objects(100000), "{\"deep\":" + nested_arrays(100000) + "}",
        std::string(100000, '[')}) {
    auto parsed = parse_bounded_json(text, kMaxArgumentDepth);
    ASSERT_FALSE(parsed.ok());
    EXPECT_EQ(parsed.error(), JsonParseFailure::TooDeep);
  }
  EXPECT_EQ(too_deep_text(), "nests values more than 128 levels deep");
}

}  // namespace
}  // namespace quillspire_lib
