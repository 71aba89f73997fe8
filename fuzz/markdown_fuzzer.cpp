// The Markdown parser on any bytes, as it reads a file: text that is not UTF-8 is refused
// before the headings are looked for.
#include <cstddef>
#include <cstdint>
#include <string>

#include "parser/md_parser.h"
#include "parser/text_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (!quillspire_lib::parser::is_valid_utf8(text)) return 0;
  (void)quillspire_lib::parser::parse_markdown_text(text);
  return 0;
}
