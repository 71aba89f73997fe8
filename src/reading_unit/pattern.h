// A heading pattern of the segmentation defaults: its source text and the expression compiled
// from it once, for the life of the component that holds it.
#pragma once

#include <string>
#include <string_view>

#include "base/regex.h"

namespace quillspire_lib::reading_unit {

class Pattern {
 public:
  // A pattern that does not compile is a programming error: the process ends with a message.
  explicit Pattern(std::string source);

  const std::string& source() const { return source_; }
  bool matches(std::string_view text) const { return regex_.matches(text); }

 private:
  std::string source_;
  Regex regex_;
};

}  // namespace quillspire_lib::reading_unit
