// Diagnostic lines: built whole, then handed to the standard error stream's descriptor by one
// writer at a time (a short write is finished before the next line starts).
#include "base/diagnostic.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <string>

namespace quillspire_lib {

void write_diagnostic_line(std::string_view line) {
  std::string whole;
  whole.reserve(line.size() + 1);
  whole.append(line);
  whole.push_back('\n');
  // Never destroyed: a detached thread may still write while the program ends.
  static auto* const turn = new std::mutex;
  const std::lock_guard lock(*turn);
  // What others wrote through the stream itself goes first.
  std::fflush(stderr);
  std::size_t written = 0;
  while (written < whole.size()) {
    const ssize_t put = ::write(STDERR_FILENO, whole.data() + written, whole.size() - written);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return;
    written += static_cast<std::size_t>(put);
  }
}

}  // namespace quillspire_lib
