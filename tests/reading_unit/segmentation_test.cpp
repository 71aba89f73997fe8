// The segmentation defaults: patterns compile and match headings in the Unicode sense.
#include "reading_unit/segmentation.h"

#include <gtest/gtest.h>

namespace {

using namespace quillspire_lib::reading_unit;

TEST(SegmentationDefaults, HeadingAndNumberingPatterns) {
  const FeatureExtractor features;
  // "Chapter ٣" uses an Arabic-Indic digit, so digits count in the Unicode sense. "part IV" fails
  // where "Part IV" matches, and so does a heading that does not start the line or has no number.
  const std::pair<const char*, bool> headings[] = {
      {"第三章 风起", true}, {"第 12 章", true},   {"第\u3000七\u3000章", true},
      {"Chapter 4", true},   {"Chapter ٣", true},  {"Part IV", true},
      {"part IV", false},    {"序 第一章", false}, {"Chapter", false},
  };
  for (const auto& [text, expected] : headings) {
    EXPECT_EQ(features.heading_pattern.matches(text), expected) << text;
  }
  EXPECT_TRUE(features.numbering_pattern.matches("1.2 Scope"));
  EXPECT_TRUE(features.numbering_pattern.matches("§ 3"));
  // A bare number before a word is not numbering, though a dotted number or a section sign is.
  EXPECT_FALSE(features.numbering_pattern.matches("1 Scope"));
  EXPECT_EQ(features.preface_keywords.size(), 12u);
  EXPECT_EQ(FallbackStrategy().fallback_limit, 800u);
  EXPECT_EQ(ScoringEngine().weights.at("toc"), 1.5);
}

}  // namespace
