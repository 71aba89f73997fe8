// The PDF parser. Two line feeds in a row end a paragraph; any other line feed is a line break
// inside it and becomes a blank, or nothing inside East Asian text (parser/line_join.h).
#include "parser/pdf_parser.h"

#include <iterator>

#include "parser/book_file.h"
#include "parser/chapter_detector.h"
#include "parser/line_join.h"
#include "parser/pdf_text.h"
#include "parser/text_util.h"

namespace quillspire_lib::parser {

const char* const kPdfNoTextMessage =
    "此 PDF 文件无法提取文本内容。\n"
    "\n"
    "可能原因：\n"
    "1. 这是扫描版 PDF（图片格式），需要 OCR 识别\n"
    "2. PDF 文件已加密或受保护\n"
    "\n"
    "建议：\n"
    "- 使用文字版 PDF\n"
    "- 或使用 OCR 工具转换后再导入";

namespace {

// Appends the blocks of `text`, which ends at a page's end (or is the whole text).
void append_paragraph_blocks(std::string_view text, std::vector<BlockData>& blocks) {
  while (!text.empty()) {
    const std::size_t cut = text.find("\n\n");
    const std::string_view piece = trim_white_space(text.substr(0, cut));
    if (!piece.empty()) {
      blocks.push_back(create_paragraph_block(join_line_feeds(piece)));
    }
    if (cut == std::string_view::npos) break;
    text.remove_prefix(cut + 2);
  }
}

// Only white space gives no block at all.
Result<ParseResult> chapters_of(std::vector<BlockData> blocks) {
  if (blocks.empty()) return err(kPdfNoTextMessage);
  ParseResult result;
  result.total_blocks = blocks.size();
  result.chapters = ChapterDetector().detect(std::move(blocks));
  result.quality = ParseQuality::Light;
  return result;
}

}  // namespace

Result<ParseResult> parse_pdf_text(std::string_view text) {
  std::vector<BlockData> blocks;
  append_paragraph_blocks(text, blocks);
  return chapters_of(std::move(blocks));
}

Result<ParseResult> PdfParser::parse(const std::filesystem::path& path, int32_t /*book_id*/,
                                     db::Connection& /*connection*/) {
  QS_TRY(bytes, read_book_file(path));
  // Every page ends a paragraph, so each run of pages is made into blocks by the worker that
  // read it, and the pages' text is never held whole beside them.
  std::vector<BlockData> blocks;
  auto read = extract_pdf_blocks(
      bytes, PdfExtraction{},
      [](std::string&& text) {
        std::vector<BlockData> made;
        append_paragraph_blocks(text, made);
        return made;
      },
      [&](std::vector<BlockData>&& made) {
        blocks.insert(blocks.end(), std::make_move_iterator(made.begin()),
                      std::make_move_iterator(made.end()));
      });
  if (!read) return err(kPdfFailedPrefix + read.error() + kPdfFailedSuffix);
  std::string().swap(bytes);
  return chapters_of(std::move(blocks));
}

}  // namespace quillspire_lib::parser
