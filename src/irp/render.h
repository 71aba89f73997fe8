// HTML of a block's text runs: each run's text escaped, wrapped once per mark, first mark
// innermost. The element around a whole block is added by the chapter content service.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "irp/model.h"

namespace quillspire_lib::irp {

// Text content: "&", "<" and ">" become entities; quotation marks stay as they are.
std::string escape_html_text(std::string_view text);

// A value written between single quotes of an attribute: as text content, and the quotation
// mark and the apostrophe as entities too, so that stored book data cannot end the attribute.
std::string escape_html_attribute(std::string_view value);

std::string render_runs_to_html(const std::vector<TextRun>& runs);

}  // namespace quillspire_lib::irp
