// A segmentation pattern compiled at construction.
#include "reading_unit/pattern.h"

#include <cstdlib>

#include "base/diagnostic.h"

namespace quillspire_lib::reading_unit {

namespace {

// Compiles the source or ends the process: the diagnostic line, naming the source, the error's
// offset and its message, is written before abort, so a bad built-in pattern is reported rather
// than carried on with.
Regex compile_or_end(const std::string& source) {
  auto compiled = Regex::compile(source);
  if (!compiled) {
    write_diagnostic_line("invalid pattern " + source + " at " +
                          std::to_string(compiled.error().offset) + ": " +
                          compiled.error().message);
    std::abort();
  }
  return std::move(compiled).value();
}

}  // namespace

// Works only because source_ is declared before regex_: it is initialized first, and
// compile_or_end reads that member, not the moved-from parameter.
Pattern::Pattern(std::string source)
    : source_(std::move(source)), regex_(compile_or_end(source_)) {}

}  // namespace quillspire_lib::reading_unit
