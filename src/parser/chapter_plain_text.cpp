// The plain text of one chapter of an EPUB book, for the chapter chat: the markup the chapter
// shows (as stored by its import, a spine file or the files joined into it), with tags as
// spaces, six common entities decoded and white space collapsed.
#include "parser/chapter_plain_text.h"

#include <array>
#include <limits>
#include <memory>
#include <string_view>
#include <utility>

#include "base/regex.h"
#include "base/stored_values.h"
#include "db/paths.h"
#include "irp/chapter_store.h"
#include "irp/shared_markup.h"
#include "parser/epub/epub_package.h"
#include "parser/text_util.h"

namespace quillspire_lib {

namespace {

// Every match of `pattern` (UTF, Unicode properties) in `subject` replaced by `replacement`.
Result<std::string> replace_matches(std::string_view pattern, std::string_view subject,
                                    std::string_view replacement) {
  auto regex = Regex::compile(pattern);
  if (!regex) return err(regex.error().message);
  return regex->replace_all(subject, replacement);
}

// Tags as spaces. No match can end after the last '>', and a '<' with no '>' after it costs
// the matcher a scan to the end of the text each time, so only the text up to the last '>'
// is searched.
Result<std::string> tags_as_spaces(const std::string& text) {
  const std::size_t last = text.rfind('>');
  if (last == std::string::npos) return text;
  const std::string_view searched(text.data(), last + 1);
  QS_TRY(replaced, replace_matches("<[^>]+>", searched, " "));
  replaced.append(text, last + 1, std::string::npos);
  return replaced;
}

void replace_all(std::string& text, std::string_view from, std::string_view to) {
  std::string out;
  out.reserve(text.size());
  std::size_t copied = 0;
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, copied)) {
    out.append(text, copied, at - copied).append(to);
    copied = at + from.size();
  }
  out.append(text, copied, std::string::npos);
  text = std::move(out);
}

// In this order: "&amp;lt;" ends as "<".
constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kEntities = {{
    {"&nbsp;", " "},
    {"&amp;", "&"},
    {"&lt;", "<"},
    {"&gt;", ">"},
    {"&quot;", "\""},
    {"&#39;", "'"},
}};

// The id of the chapter at `position` in the book's chapter list, ordered as get_book_details
// orders it; nothing when the list is shorter or the book is not completed (it lists none).
Result<std::optional<int32_t>> chapter_at(db::Connection& connection, int32_t book_id,
                                          uint64_t position) {
  if (position > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
    return std::optional<int32_t>();
  }
  auto id =
      db::query_row(connection,
                    "SELECT chapters.id FROM chapters JOIN books ON books.id = chapters.book_id "
                    "WHERE chapters.book_id = ?1 AND books.parse_status = ?2 "
                    "ORDER BY chapters.chapter_index, chapters.id LIMIT 1 OFFSET ?3",
                    {db::Value::of(book_id), db::Value::of(to_text(ParseStatus::Completed)),
                     db::Value::of(static_cast<int64_t>(position))},
                    [](db::Statement& row) { return row.get_i32(0); });
  if (db::is_no_rows(id)) return std::optional<int32_t>();
  if (!id) return id.take_error();
  return std::optional<int32_t>(*id);
}

}  // namespace

Result<std::string> get_chapter_plain_text(AppHandle& app, int32_t book_id,
                                           uint64_t chapter_index) {
  QS_TRY(connection, open_library(app));
  auto file_path =
      db::query_row(connection, "SELECT file_path FROM books WHERE id = ?1",
                    {db::Value::of(book_id)}, [](db::Statement& row) { return row.get_text(0); });
  if (!file_path) return err("找不到书籍");

  // The chat is about chapters of EPUB books: any other book answers the package reader's own
  // error, and so does an EPUB file that is gone.
  QS_TRY_VOID(parser::EpubPackage::open(std::filesystem::path(*file_path)));

  QS_TRY(chapter_id, chapter_at(connection, book_id, chapter_index));
  if (!chapter_id) return err("无法设置章节 " + std::to_string(chapter_index));
  auto chapter = irp::get_chapter_by_id(connection, *chapter_id);
  if (!chapter) return chapter.take_error();
  if (from_text<RenderMode>(chapter->render_mode) != RenderMode::Html)
    return err("无法获取章节内容");
  auto markup = irp::chapter_markup(connection, *chapter);
  if (!markup || !*markup) return err("无法获取章节内容");

  QS_TRY(text, tags_as_spaces(**markup));
  for (const auto& [entity, character] : kEntities) replace_all(text, entity, character);
  QS_TRY(collapsed, replace_matches("\\s+", text, " "));
  return std::string(parser::trim_white_space(collapsed));
}

}  // namespace quillspire_lib
