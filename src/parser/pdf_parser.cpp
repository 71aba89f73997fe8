// The PDF parser. Two line feeds in a row end a paragraph; any other line feed is a line break
// inside it and becomes a blank, or nothing inside East Asian text (parser/line_join.h).
#include "parser/pdf_parser.h"

#include "parser/block_pipeline.h"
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

Result<StreamedBook> PdfParser::parse_into(const std::filesystem::path& path, ChapterSink& sink) {
  QS_TRY_VOID(check_book_file_readable(path));
  const ChapterDetector detector;
  // The PDF library's text is checked for UTF-8 when it is stored.
  ChapterStream stream(detector, sink, irp::RunsText::Unchecked);
  // Every page ends a paragraph, so each run of pages is made into blocks by the worker that
  // read it, and they go on to the sink while later pages are read.
  const auto read = [&](std::size_t, const PushBatch& push) -> Result<void> {
    auto extracted = extract_pdf_blocks(
        path, PdfExtraction{},
        [](std::string&& text) {
          std::vector<BlockData> made;
          append_paragraph_blocks(text, made);
          return made;
        },
        push);
    if (!extracted) return err(kPdfFailedPrefix + extracted.error() + kPdfFailedSuffix);
    return {};
  };
  QS_TRY_VOID(pipe_blocks(
      1, read, [&](std::vector<BlockData>&& batch) { return stream.add(std::move(batch)); },
      [&] { return sink.pause(); }));
  // Only white space gives no block at all.
  if (stream.block_count() == 0) return err(kPdfNoTextMessage);
  QS_TRY_VOID(stream.finish());
  return StreamedBook{stream.block_count(), ParseQuality::Light};
}

}  // namespace quillspire_lib::parser
