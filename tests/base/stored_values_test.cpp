// The stored enums: each value's text and back, the failed status with its cause, and texts
// that name no value.
#include "base/stored_values.h"

#include <gtest/gtest.h>

namespace quillspire_test {
namespace {

using namespace quillspire_lib;

// Each value's to_text must read back through from_text. The three spelled-out texts fix the
// lowercase form that is stored.
TEST(StoredValues, EveryValueRoundTripsThroughItsText) {
  for (auto mode : {RenderMode::Irp, RenderMode::Html, RenderMode::Markdown}) {
    EXPECT_EQ(from_text<RenderMode>(to_text(mode)), mode);
  }
  for (auto level :
       {ConfidenceLevel::Explicit, ConfidenceLevel::Inferred, ConfidenceLevel::Linear}) {
    EXPECT_EQ(from_text<ConfidenceLevel>(to_text(level)), level);
  }
  for (auto status : {ParseStatus::Pending, ParseStatus::Parsing, ParseStatus::Completed}) {
    EXPECT_EQ(from_text<ParseStatus>(to_text(status)), status);
  }
  EXPECT_EQ(to_text(RenderMode::Markdown), "markdown");
  EXPECT_EQ(to_text(ConfidenceLevel::Linear), "linear");
  EXPECT_EQ(to_text(ParseStatus::Completed), "completed");
}

TEST(StoredValues, AFailedStatusCarriesItsCause) {
  // failed_status_text prefixes the cause with "failed: ". from_text maps any text with that
  // prefix, even one with an empty cause, to Failed. The cause itself is not kept in the enum.
  EXPECT_EQ(failed_status_text("读取文件失败: x"), "failed: 读取文件失败: x");
  EXPECT_EQ(from_text<ParseStatus>("failed: 读取文件失败: x"), ParseStatus::Failed);
  EXPECT_EQ(from_text<ParseStatus>("failed: "), ParseStatus::Failed);
}

TEST(StoredValues, OtherTextsNameNoValue) {
  // Matching is case-sensitive, and an empty text names nothing.
  EXPECT_EQ(from_text<RenderMode>("HTML"), std::nullopt);  // compared exactly
  EXPECT_EQ(from_text<RenderMode>(""), std::nullopt);
  EXPECT_EQ(from_text<ConfidenceLevel>("guess"), std::nullopt);
  // Without the ": " separator, "failed" is not a failed status.
  EXPECT_EQ(from_text<ParseStatus>("failed"), std::nullopt);
  EXPECT_EQ(from_text<ParseStatus>("Completed"), std::nullopt);
}

}  // namespace
}  // namespace quillspire_test
