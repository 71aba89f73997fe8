// Default settings of the three segmentation components (fallback strategy, feature
// extractor, scoring engine). Kept as the settings a reading-unit segmenter starts from:
// nothing in the program segments a book yet, so only their tests build them.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "reading_unit/pattern.h"

namespace quillspire_lib::reading_unit {

// Chapter headings in Chinese and English: "第 3 章", "Chapter 12", "Part IV".
inline constexpr const char* kHeadingPattern =
    R"(^(第\s*[一二三四五六七八九十0-9]+\s*章|Chapter\s+\d+|Part\s+[IVX0-9]+))";

struct FallbackStrategy {
  FallbackStrategy();
  Pattern heading_pattern;
  uint64_t fallback_limit = 800;
};

struct FeatureExtractor {
  FeatureExtractor();
  std::vector<std::string> rights_page_keywords;
  std::vector<std::string> toc_keywords;
  std::vector<std::string> preface_keywords;
  Pattern heading_pattern;
  Pattern numbering_pattern;
};

struct ScoringEngine {
  ScoringEngine();
  std::unordered_map<std::string, double> weights;
};

}  // namespace quillspire_lib::reading_unit
