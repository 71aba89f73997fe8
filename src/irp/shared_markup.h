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

// Inserts a chapter like create_chapter_with_html_and_level with raw_html NULL and the index
// of the book's chapter whose markup it shows; returns the new row id.
Result<int64_t> create_chapter_sharing_markup(db::Connection& conn, int32_t book_id,
                                              const std::string& title, int32_t chapter_index,
                                              const std::string& confidence_level,
                                              const std::string& render_mode,
                                              std::optional<int32_t> heading_level,
                                              int32_t markup_chapter_index);

// The markup a chapter shows: its own raw_html, else that of the chapter of its book that it
// refers to; nothing when it has neither.
Result<std::optional<std::string>> chapter_markup(db::Connection& conn, const Chapter& chapter);

}  // namespace quillspire_lib::irp
