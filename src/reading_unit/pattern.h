// A regular expression compiled once with Unicode semantics (\d and \s in the Unicode sense),
// owned for the life of the component that holds it.
#pragma once

#include <memory>
#include <string>
#include <string_view>

struct pcre2_real_code_8;

namespace quillspire_lib::reading_unit {

class Pattern {
 public:
  // A pattern that does not compile is a programming error: the process ends with a message.
  explicit Pattern(std::string source);

  const std::string& source() const { return source_; }
  bool matches(std::string_view text) const;

 private:
  struct Free {
    void operator()(pcre2_real_code_8* code) const;
  };
  std::string source_;
  std::unique_ptr<pcre2_real_code_8, Free> code_;
};

}  // namespace quillspire_lib::reading_unit
