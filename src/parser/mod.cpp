// The parser framework: quality names, the paragraph block, the extension rule and the router
// that holds one parser instance per registered extension.
#include "parser/mod.h"

#include <array>
#include <utility>

#include "base/utf8.h"
#include "parser/epub/epub_parser.h"
#include "parser/md_parser.h"
#include "parser/pdf_parser.h"
#include "parser/text_util.h"
#include "parser/txt_parser.h"

namespace quillspire_lib::parser {

// The names are indexed by the enum's value, so their order must follow its declaration: Native 0,
// Light 1, Experimental 2.
const char* parse_quality_name(ParseQuality quality) {
  static constexpr std::array<const char*, 3> kNames{"Native", "Light", "Experimental"};
  return kNames[static_cast<std::size_t>(quality)];
}

BlockData create_paragraph_block(std::string text) {
  BlockData block;
  block.block_type = "paragraph";
  block.runs.push_back(irp::TextRun{std::move(text), {}});
  return block;
}

Result<void> CollectingSink::begin_chapter(const ChapterData& chapter) {
  chapters_.push_back(chapter);
  return {};
}

Result<void> CollectingSink::add_blocks(std::span<const BlockData> blocks, irp::RunsText text) {
  // The flag is cleared before the chapter check, so one call that does not vouch for valid UTF-8
  // clears it for the rest of the parse, even when that call then fails.
  runs_valid_utf8_ = runs_valid_utf8_ && text == irp::RunsText::ValidUtf8;
  // Blocks always go to the chapter begun last; blocks with no chapter begun yet are an error.
  if (chapters_.empty()) return err("blocks before any chapter");
  std::vector<BlockData>& into = chapters_.back().blocks;
  into.insert(into.end(), blocks.begin(), blocks.end());
  return {};
}

ParseResult CollectingSink::take(const StreamedBook& book) {
  ParseResult result;
  // The chapters are moved out, not copied; the block count and quality come from the figures the
  // parser returned.
  result.chapters = std::move(chapters_);
  result.total_blocks = book.total_blocks;
  result.quality = book.quality;
  result.runs_valid_utf8 = runs_valid_utf8_;
  return result;
}

Result<ParseResult> StreamingParser::parse(const std::filesystem::path& path, int32_t /*book_id*/,
                                           db::Connection& /*connection*/) {
  CollectingSink collector;
  QS_TRY(book, parse_into(path, collector));
  return collector.take(book);
}

std::optional<std::string> file_extension(const std::filesystem::path& path) {
  // The final component ignores trailing separators and "." components, as "dir/book.txt/"
  // still names book.txt.
  std::string name;
  for (const auto& component : path) {
    const std::string& text = component.native();
    if (text.empty() || text == ".") continue;
    name = text;
  }
  // ".." and the root "/" alone name no file, and an empty path leaves the name empty.
  if (name.empty() || name == ".." || name == "/") return std::nullopt;
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return std::nullopt;
  std::string extension = name.substr(dot + 1);
  if (!is_valid_utf8(extension)) return std::nullopt;
  return extension;
}

namespace {

template <class P>
void register_parser(std::unordered_map<std::string, std::unique_ptr<Parser>>& parsers) {
  // A temporary instance only reports the extensions; each extension then gets a separate
  // instance, so "md" and "markdown" map to two MarkdownParser objects. emplace keeps a key
  // already present, so a parser registered later never takes over an extension.
  for (const std::string& extension : P().supported_extensions()) {
    parsers.emplace(extension, std::make_unique<P>());
  }
}

}  // namespace

ParserRouter::ParserRouter() {
  register_parser<EpubParser>(parsers_);
  register_parser<TxtParser>(parsers_);
  register_parser<MarkdownParser>(parsers_);
  register_parser<PdfParser>(parsers_);
}

Result<Parser*> ParserRouter::route(const std::filesystem::path& path) const {
  const std::optional<std::string> extension = file_extension(path);
  if (!extension) return err(kNoExtensionText);
  // Lower-casing here makes "Book.EPUB" route like "book.epub"; the error names the lowered
  // extension.
  const std::string lowered = to_lower_unicode(*extension);
  const auto found = parsers_.find(lowered);
  if (found == parsers_.end()) return err(kUnsupportedFormatPrefix + lowered);
  // The map owns the parser, so the pointer stays valid as long as the router does.
  return found->second.get();
}

bool ParserRouter::supports(const std::string& extension) const {
  // Lowers the same way as route, so "PDF" counts as supported.
  return parsers_.contains(to_lower_unicode(extension));
}

}  // namespace quillspire_lib::parser
