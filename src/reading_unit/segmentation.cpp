// The default settings of the segmentation components, as data.
#include "reading_unit/segmentation.h"

namespace quillspire_lib::reading_unit {

// Shares kHeadingPattern with FeatureExtractor, but each Pattern compiles its own copy, so a
// heading pattern that fails to compile ends the process as soon as either one is built.
FallbackStrategy::FallbackStrategy() : heading_pattern(kHeadingPattern) {}

// Keywords are plain strings, Chinese and English side by side; numbering_pattern matches, at the
// start of a line, a dotted number such as "1.2" or a section sign with digits such as "§ 3".
FeatureExtractor::FeatureExtractor()
    : rights_page_keywords{"ISBN",      "All rights reserved",
                           "Copyright", "版权",
                           "出版社",    "印刷",
                           "发行",      "CIP",
                           "©",         "版权所有"},
      toc_keywords{"目录", "导航", "Contents", "TOC", "Table of Contents"},
      preface_keywords{"序",
                       "序言",
                       "前言",
                       "致谢",
                       "鸣谢",
                       "导读",
                       "引言",
                       "Preface",
                       "Foreword",
                       "Introduction",
                       "Acknowledgments",
                       "Summary"},
      heading_pattern(kHeadingPattern),
      numbering_pattern(R"(^(\d+\.\d+|\d+\.\d+\.\d+|§\s*\d+))") {}

// Six weights keyed by feature name: the table-of-contents feature counts most at 1.5, position
// and continuity least at 0.8.
ScoringEngine::ScoringEngine()
    : weights{{"toc", 1.5},     {"heading", 1.2},  {"length", 1.0},
              {"content", 1.0}, {"position", 0.8}, {"continuity", 0.8}} {}

}  // namespace quillspire_lib::reading_unit
