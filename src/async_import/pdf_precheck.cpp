// The PDF pre-check and its two messages. It takes text page by page only until it has the
// characters it needs, so a long book is accepted after its first pages; the book task
// extracts the whole text once.
#include "async_import/pdf_precheck.h"

#include <malloc.h>

#include <string>

#include "parser/book_file.h"
#include "parser/pdf_text.h"
#include "parser/text_util.h"

namespace quillspire_lib::async_import {

namespace {

constexpr const char* kExtractionFailedPrefix = "PDF 解析失败: ";
constexpr const char* kTextLayerPrefix = "此 PDF 文件无法提取有效文本内容（仅提取到 ";

// The advice after either message; only its first line and the third reason differ.
std::string advice_tail(const char* first_line, const char* third_reason) {
  return std::string(first_line) +
         "\n"
         "\n"
         "可能原因：\n"
         "1. 这是扫描版 PDF（图片格式），需要 OCR 识别\n"
         "2. PDF 文件已加密或受保护\n" +
         third_reason +
         "\n"
         "\n"
         "建议：\n"
         "- 使用文字版 PDF\n"
         "- 或使用 OCR 工具转换后再导入";
}

}  // namespace

Result<void> check_pdf_text_layer(const std::filesystem::path& path) {
  // The PDF library reads only the parts of the file the first pages need: a long book is
  // not read whole to be accepted.
  QS_TRY_VOID(parser::check_book_file_readable(path));
  // More pages can only add characters between the first and the last that are not white
  // space, so the verdict once reached is the one the whole text gives.
  const auto characters = [](const std::string& text) {
    return parser::count_scalar_values(parser::trim_white_space(text));
  };
  auto text = parser::extract_pdf_text(
      path, [&](const std::string& so_far) { return characters(so_far) >= kMinPdfTextChars; });
  // The document's objects, freed, lie among what lives on in this thread's arena of the
  // allocator (about 1 MiB for the 2,415-page book), which the parse's threads, each with an
  // arena of its own, do not reuse: given back now, before the parse's peak.
  ::malloc_trim(0);
  if (!text) {
    return err(kExtractionFailedPrefix + text.error() +
               advice_tail("。", "3. PDF 格式损坏或不标准"));
  }
  const std::size_t chars = characters(*text);
  if (chars < kMinPdfTextChars) {
    return err(kTextLayerPrefix + std::to_string(chars) +
               advice_tail(" 个字符）。", "3. PDF 格式不标准"));
  }
  return {};
}

}  // namespace quillspire_lib::async_import
