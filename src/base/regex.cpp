// PCRE2, 8-bit code units.
#define PCRE2_CODE_UNIT_WIDTH 8
#include "base/regex.h"

#include <pcre2.h>

#include <array>

namespace quillspire_lib {

namespace {

// pcre2_get_error_message writes a zero-terminated text into the buffer and cuts it short if it is
// longer than 256 code units, so the zero-filled array can be read as a C string.
std::string pcre2_message(int code) {
  std::array<PCRE2_UCHAR, 256> buffer{};
  pcre2_get_error_message(code, buffer.data(), buffer.size());
  return reinterpret_cast<const char*>(buffer.data());
}

// A deleter that lets unique_ptr hand a match block back to pcre2_match_data_free.
struct MatchDataFree {
  void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};
using MatchData = std::unique_ptr<pcre2_match_data, MatchDataFree>;

// Matching only asks whether there is a match, so one pair of offsets serves every pattern;
// each thread keeps its own block rather than allocating one per match.
pcre2_match_data* whole_match_data() {
  // Made on a thread's first call and freed when that thread exits, so matches on different
  // threads never share a block.
  thread_local const MatchData data(pcre2_match_data_create(1, nullptr));
  return data.get();
}

}  // namespace

void Regex::Free::operator()(pcre2_real_code_8* code) const {
  pcre2_code_free(code);
}

// PCRE2_UTF requires the pattern to be UTF-8, and PCRE2_UCP makes classes such as \d and \s follow
// Unicode properties. On failure, error_offset counts code units into the pattern.
Result<Regex, Regex::CompileError> Regex::compile(std::string_view pattern) {
  int error_code = 0;
  PCRE2_SIZE error_offset = 0;
  pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                   PCRE2_UTF | PCRE2_UCP, &error_code, &error_offset, nullptr);
  if (code == nullptr) {
    return CompileError{error_code, static_cast<std::size_t>(error_offset),
                        pcre2_message(error_code)};
  }
  return Regex(code);
}

// Any negative return counts as no match, whether it is PCRE2_ERROR_NOMATCH or an error such as
// invalid UTF-8 in the text.
bool Regex::matches(std::string_view text) const {
  return pcre2_match(code_.get(), reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0, 0,
                     whole_match_data(), nullptr) >= 0;
}

// PCRE2_SUBSTITUTE_OVERFLOW_LENGTH makes a too-small buffer report the size it needs, so two
// attempts are enough. For example, with a 10-byte subject the first buffer is 26 bytes. If the
// output needs 40, the first call fails and sets length to 40, and the second call fits.
Result<std::string> Regex::replace_all(std::string_view subject,
                                       std::string_view replacement) const {
  // One block per call, sized from the pattern's capture groups.
  const MatchData match_data(pcre2_match_data_create_from_pattern(code_.get(), nullptr));
  std::string output(subject.size() + 16, '\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    PCRE2_SIZE length = output.size();
    const int rc = pcre2_substitute(
        code_.get(), reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), 0,
        PCRE2_SUBSTITUTE_GLOBAL | PCRE2_SUBSTITUTE_OVERFLOW_LENGTH, match_data.get(), nullptr,
        reinterpret_cast<PCRE2_SPTR>(replacement.data()), replacement.size(),
        reinterpret_cast<PCRE2_UCHAR*>(output.data()), &length);
    if (rc >= 0) {
      output.resize(length);
      return output;
    }
    // Errors other than lack of room, such as bad replacement syntax, are returned at once.
    if (rc != PCRE2_ERROR_NOMEMORY) return err(pcre2_message(rc));
    output.assign(length, '\0');  // the length it needs
  }
  // Reached only if the second, resized attempt also runs out of room.
  return err(pcre2_message(PCRE2_ERROR_NOMEMORY));
}

}  // namespace quillspire_lib
