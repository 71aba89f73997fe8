// Percent-decoding of URL paths and package hrefs ("%20" to a space), shared by the EPUB
// reader and the shell's asset server.
#pragma once

#include <string>
#include <string_view>

namespace quillspire_lib {

// Every valid "%XX" as its byte; a malformed escape is kept as written. The result may hold
// any byte, NUL included.
std::string percent_decode(std::string_view text);

}  // namespace quillspire_lib
