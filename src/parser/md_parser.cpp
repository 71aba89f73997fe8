// The Markdown parser. Headings are found by bytes, line by line, so a heading inside a fenced
// code block counts like any other; text before the first heading stays in the book's Markdown.
// Every chapter shows the whole text, but only the first chapter carries it: a copy per heading
// would make a book of n headings cost n times its size in memory and in the library.
#include "parser/md_parser.h"

#include "base/stored_values.h"
#include "base/utf8.h"
#include "parser/book_file.h"
#include "parser/text_util.h"

namespace quillspire_lib::parser {
namespace {

constexpr std::size_t kMaxHeadingLevel = 6;
constexpr const char* kNotUtf8Text = "stream did not contain valid UTF-8";

ChapterData markdown_chapter(std::string title, ConfidenceLevel confidence, int32_t level,
                             std::optional<std::string> text) {
  ChapterData chapter;
  chapter.title = std::move(title);
  chapter.confidence_level = to_text(confidence);
  chapter.render_mode = to_text(RenderMode::Markdown);
  chapter.raw_html = std::move(text);
  chapter.heading_level = level;
  return chapter;
}

}  // namespace

std::optional<MarkdownHeading> markdown_heading(std::string_view line) {
  const std::size_t hashes = line.find_first_not_of('#');
  if (hashes == 0 || hashes == std::string_view::npos || hashes > kMaxHeadingLevel) {
    return std::nullopt;
  }
  if (line[hashes] != ' ') return std::nullopt;
  return MarkdownHeading{std::string(trim_white_space(line.substr(hashes))),
                         static_cast<int32_t>(hashes)};
}

ParseResult parse_markdown_text(const std::string& text) {
  ParseResult result;
  result.quality = ParseQuality::Native;
  for (std::string_view line : split_lines(text)) {
    if (auto heading = markdown_heading(line)) {
      std::optional<std::string> own_text;
      if (result.chapters.empty()) own_text = text;
      result.chapters.push_back(markdown_chapter(std::move(heading->title),
                                                 ConfidenceLevel::Explicit, heading->level,
                                                 std::move(own_text)));
    }
  }
  if (result.chapters.empty()) {
    result.chapters.push_back(markdown_chapter("全文", ConfidenceLevel::Linear, 1, text));
  }
  return result;
}

Result<ParseResult> MarkdownParser::parse(const std::filesystem::path& path, int32_t /*book_id*/,
                                          db::Connection& /*connection*/) {
  QS_TRY(text, read_book_file(path));
  if (!is_valid_utf8(text)) return err(std::string(kReadFailedPrefix) + kNotUtf8Text);
  return parse_markdown_text(text);
}

}  // namespace quillspire_lib::parser
