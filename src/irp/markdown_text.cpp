// The Markdown text stored once per book, and its resolution on reading.
#include "irp/markdown_text.h"

namespace quillspire_lib::irp {

namespace {
const std::optional<std::string> kNoText;
}  // namespace

const std::optional<std::string>& MarkdownTextOnce::stored_text(
    const std::string& render_mode, const std::optional<std::string>& raw_html) {
  if (render_mode != kMarkdownRenderMode || !raw_html) return raw_html;
  if (first_ == nullptr) {
    first_ = &*raw_html;
    return raw_html;
  }
  return *first_ == *raw_html ? kNoText : raw_html;
}

Result<std::string> markdown_chapter_text(db::Connection& conn, const Chapter& chapter) {
  if (chapter.raw_html) return *chapter.raw_html;
  auto text = db::query_row(conn,
                            "SELECT raw_html FROM chapters WHERE book_id = ?1 AND render_mode = ?2 "
                            "AND raw_html IS NOT NULL ORDER BY chapter_index LIMIT 1",
                            {db::Value::of(chapter.book_id), db::Value::of(kMarkdownRenderMode)},
                            [](db::Statement& row) { return row.get_text(0); });
  if (!text && text.error() == db::kNoRowsText) return std::string();
  return text;
}

}  // namespace quillspire_lib::irp
