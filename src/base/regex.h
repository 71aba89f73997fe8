// The one wrapper of PCRE2: a regular expression compiled once in UTF mode with Unicode
// properties (\d and \s in the Unicode sense), owned by whatever holds it, that tells whether
// a text matches and replaces every match.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "base/result.h"

struct pcre2_real_code_8;

namespace quillspire_lib {

class Regex {
 public:
  struct CompileError {
    int code = 0;
    std::size_t offset = 0;  // where in the pattern compiling stopped
    std::string message;     // PCRE2's own text for `code`
  };

  static Result<Regex, CompileError> compile(std::string_view pattern);

  bool matches(std::string_view text) const;
  // `subject` with every match replaced by `replacement` (PCRE2's substitution syntax); a
  // failure is PCRE2's text for it.
  Result<std::string> replace_all(std::string_view subject, std::string_view replacement) const;

 private:
  struct Free {
    void operator()(pcre2_real_code_8* code) const;
  };
  explicit Regex(pcre2_real_code_8* code) : code_(code) {}

  std::unique_ptr<pcre2_real_code_8, Free> code_;
};

}  // namespace quillspire_lib
