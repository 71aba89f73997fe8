// One diagnostic line on the standard error stream, written whole (NUL bytes in book titles
// included) and flushed at once, since the program's lines are read as they come.
#pragma once

#include <cstdio>
#include <string_view>

namespace quillspire_lib {

inline void write_diagnostic_line(std::string_view line) {
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
}

}  // namespace quillspire_lib
