// The plain text of one spine item of a book's EPUB file, for the chapter chat: tags become
// spaces, six common entities are decoded, white space is collapsed.
#include "parser/chapter_plain_text.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <array>
#include <memory>
#include <string_view>
#include <utility>

#include "db/paths.h"
#include "parser/epub/epub_package.h"
#include "parser/text_util.h"

namespace quillspire_lib {

namespace {

struct CodeFree {
  void operator()(pcre2_code* code) const { pcre2_code_free(code); }
};
struct MatchDataFree {
  void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};

std::string pcre2_message(int code) {
  std::array<PCRE2_UCHAR, 256> buffer{};
  pcre2_get_error_message(code, buffer.data(), buffer.size());
  return reinterpret_cast<const char*>(buffer.data());
}

// Every match of `pattern` (UTF, Unicode properties) in `subject` replaced by `replacement`.
Result<std::string> replace_matches(std::string_view pattern, std::string_view subject,
                                    std::string_view replacement) {
  int error_code = 0;
  PCRE2_SIZE error_offset = 0;
  std::unique_ptr<pcre2_code, CodeFree> code(
      pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                    PCRE2_UTF | PCRE2_UCP, &error_code, &error_offset, nullptr));
  if (!code) return err(pcre2_message(error_code));
  std::unique_ptr<pcre2_match_data, MatchDataFree> match_data(
      pcre2_match_data_create_from_pattern(code.get(), nullptr));

  std::string output(subject.size() + 16, '\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    PCRE2_SIZE length = output.size();
    const int rc = pcre2_substitute(
        code.get(), reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), 0,
        PCRE2_SUBSTITUTE_GLOBAL | PCRE2_SUBSTITUTE_OVERFLOW_LENGTH, match_data.get(), nullptr,
        reinterpret_cast<PCRE2_SPTR>(replacement.data()), replacement.size(),
        reinterpret_cast<PCRE2_UCHAR*>(output.data()), &length);
    if (rc >= 0) {
      output.resize(length);
      return output;
    }
    if (rc != PCRE2_ERROR_NOMEMORY) return err(pcre2_message(rc));
    output.assign(length, '\0');  // the length it needs
  }
  return err(pcre2_message(PCRE2_ERROR_NOMEMORY));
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
  if (!markup) return err("无法获取章节内容");

  QS_TRY(text, tags_as_spaces(*markup));
  for (const auto& [entity, character] : kEntities) replace_all(text, entity, character);
  QS_TRY(collapsed, replace_matches("\\s+", text, " "));
  return std::string(parser::trim_white_space(collapsed));
}

}  // namespace quillspire_lib
