// The plain text of one spine item of a book's EPUB file, for the chapter chat: tags become
// spaces, six common entities are decoded, white space is collapsed.
#include "parser/chapter_plain_text.h"

#include <array>
#include <memory>
#include <string_view>
#include <utility>

#include "base/regex.h"
#include "db/paths.h"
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

}  // namespace

Result<std::string> get_chapter_plain_text(AppHandle& app, int32_t book_id,
                                           uint64_t chapter_index) {
  QS_TRY(connection, open_library(app));
  auto file_path =
      db::query_row(connection, "SELECT file_path FROM books WHERE id = ?1",
                    {db::Value::of(book_id)}, [](db::Statement& row) { return row.get_text(0); });
  if (!file_path) return err("找不到书籍");

  QS_TRY(package, parser::EpubPackage::open(std::filesystem::path(*file_path)));
  if (chapter_index >= package.spine().size()) {
    return err("无法设置章节 " + std::to_string(chapter_index));
  }
  auto markup = package.spine_item_text(static_cast<std::size_t>(chapter_index));
  if (!markup || !*markup) return err("无法获取章节内容");

  QS_TRY(text, tags_as_spaces(**markup));
  for (const auto& [entity, character] : kEntities) replace_all(text, entity, character);
  QS_TRY(collapsed, replace_matches("\\s+", text, " "));
  return std::string(parser::trim_white_space(collapsed));
}

}  // namespace quillspire_lib
