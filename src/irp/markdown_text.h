// How a Markdown book's text is read: every chapter of such a book shows the whole text, but
// the parser hands it to the first chapter only, so the library keeps it once; a later chapter
// stores NULL in raw_html and is served the first one's on reading.
#pragma once

#include <string>

#include "base/result.h"
#include "db/connection.h"
#include "irp/model.h"

namespace quillspire_lib::irp {

// The Markdown text a chapter shows: its own, else the book's stored one, else empty.
Result<std::string> markdown_chapter_text(db::Connection& conn, const Chapter& chapter);

}  // namespace quillspire_lib::irp
