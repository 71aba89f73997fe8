// PCRE2 in UTF mode with Unicode properties.
#define PCRE2_CODE_UNIT_WIDTH 8
#include "reading_unit/pattern.h"
#include "base/diagnostic.h"

#include <pcre2.h>

#include <cstdio>
#include <cstdlib>

namespace quillspire_lib::reading_unit {

void Pattern::Free::operator()(pcre2_real_code_8* code) const {
  pcre2_code_free(code);
}

Pattern::Pattern(std::string source) : source_(std::move(source)) {
  int error = 0;
  PCRE2_SIZE offset = 0;
  code_.reset(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(source_.data()), source_.size(),
                            PCRE2_UTF | PCRE2_UCP, &error, &offset, nullptr));
  if (!code_) {
    PCRE2_UCHAR message[256];
    pcre2_get_error_message(error, message, sizeof message);
    write_diagnostic_line("invalid pattern " + source_ + " at " + std::to_string(offset) + ": " +
                          reinterpret_cast<const char*>(message));
    std::abort();
  }
}

bool Pattern::matches(std::string_view text) const {
  std::unique_ptr<pcre2_match_data, decltype(&pcre2_match_data_free)> data(
      pcre2_match_data_create_from_pattern(code_.get(), nullptr), &pcre2_match_data_free);
  const int rc = pcre2_match(code_.get(), reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0,
                             0, data.get(), nullptr);
  return rc >= 0;
}

}  // namespace quillspire_lib::reading_unit
