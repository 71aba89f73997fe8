// Text extraction from a PDF held in memory, over poppler-cpp: the PDF parser and the import's
// pre-check both use it.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "base/result.h"

namespace quillspire_lib::parser {

// All text of the document, page after page, in reading order: text blocks and pages are
// separated by a blank line. The error text says why nothing could be
// read (damaged, encrypted or not a PDF at all).
Result<std::string> extract_pdf_text(std::string_view bytes);
// The same, ending after the first page at which `enough` holds for the text taken so far.
Result<std::string> extract_pdf_text(std::string_view bytes,
                                     const std::function<bool(const std::string&)>& enough);

}  // namespace quillspire_lib::parser
