// How a Markdown book's text is stored: every chapter of such a book shows the whole text, but
// the library keeps it once, in the book's first "markdown" chapter; a later chapter with the
// same text stores NULL in raw_html and is served the first one's on reading.
#pragma once

#include <optional>
#include <string>

#include "base/result.h"
#include "db/connection.h"
#include "irp/model.h"

namespace quillspire_lib::irp {

inline constexpr const char* kMarkdownRenderMode = "markdown";

// Decides, chapter by chapter in book order, the raw_html to store.
class MarkdownTextOnce {
 public:
  // The text to store for a chapter with this render mode and raw HTML; the references stay
  // valid as long as the chapters handed in so far.
  const std::optional<std::string>& stored_text(const std::string& render_mode,
                                                const std::optional<std::string>& raw_html);

 private:
  const std::string* first_ = nullptr;
};

// The Markdown text a chapter shows: its own, else the book's stored one, else empty.
Result<std::string> markdown_chapter_text(db::Connection& conn, const Chapter& chapter);

}  // namespace quillspire_lib::irp
