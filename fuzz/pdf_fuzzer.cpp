// The PDF parser on any bytes: poppler's text extraction in reading order, then paragraphs and
// the chapter detector.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "parser/pdf_parser.h"
#include "parser/pdf_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  auto text = quillspire_lib::parser::extract_pdf_text(bytes);
  if (text) (void)quillspire_lib::parser::parse_pdf_text(*text);
  return 0;
}
