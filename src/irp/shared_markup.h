// Chapters that show the markup of another chapter of their book. Many table-of-contents
// entries of an EPUB can point into one spine file; its markup is stored once, in the first
// chapter made from it, and every later chapter from it stores NULL in raw_html and that
// chapter's index in markup_chapter_index. Reading resolves the reference.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/result.h"
#include "db/connection.h"
#include "irp/model.h"

namespace quillspire_lib::irp {

// The markup a chapter shows: its own raw_html, else that of the chapter of its book that it
// refers to; nothing when it has neither.
Result<std::optional<std::string>> chapter_markup(db::Connection& conn, const Chapter& chapter);

}  // namespace quillspire_lib::irp
