// The plain-text parser on any bytes: decoding (marks, UTF-8, the GBK guess), paragraphs and the
// chapter detector.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "parser/txt_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  (void)quillspire_lib::parser::parse_plain_text(bytes);
  return 0;
}
