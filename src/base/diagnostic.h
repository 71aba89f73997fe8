// One diagnostic line on the standard error stream, written whole (NUL bytes in book titles
// included) and at once, since the program's lines are read as they come.
#pragma once

#include <string_view>

namespace quillspire_lib {

// The line and its line break go out in one write, taken in turn by the process's threads, so
// lines of two threads never run into each other.
void write_diagnostic_line(std::string_view line);

}  // namespace quillspire_lib
