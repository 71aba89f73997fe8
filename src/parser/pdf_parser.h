// The PDF parser: the document's text, cut into paragraphs at blank lines and into chapters by
// the chapter detector. A PDF without a text layer is refused with an explanation.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "parser/mod.h"

namespace quillspire_lib::parser {

// Nine lines: a PDF from which no text at all could be taken, with the likely causes.
extern const char* const kPdfNoTextMessage;
inline constexpr const char* kPdfFailedPrefix = "PDF 解析失败: ";
inline constexpr const char* kPdfFailedSuffix = "。可能是扫描版 PDF，暂不支持";

class PdfParser final : public StreamingParser {
 public:
  Result<StreamedBook> parse_into(const std::filesystem::path& path, ChapterSink& sink) override;
  ParseQuality get_quality() const override { return ParseQuality::Light; }
  std::vector<std::string> supported_extensions() const override { return {"pdf"}; }
};

// The result for extracted text: fails with the no-text message when only white space is left.
Result<ParseResult> parse_pdf_text(std::string_view text);

}  // namespace quillspire_lib::parser
