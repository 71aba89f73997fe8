// PDF text through poppler-cpp. The library's own diagnostics are routed away from the standard
// error stream: damaged files make it print a line per broken object, which says nothing a
// reader of this program's diagnostics could act on.
#include "parser/pdf_text.h"

#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-page.h>

#include <climits>
#include <memory>
#include <mutex>

namespace quillspire_lib::parser {
namespace {

constexpr const char* kNotLoadedText = "无法打开文档（文件已损坏或不是 PDF）";
constexpr const char* kLockedText = "文档已加密，需要密码";
constexpr const char* kTooLargeText = "文件过大";

void discard_poppler_message(const std::string& /*message*/, void* /*closure*/) {}

void quiet_poppler() {
  static std::once_flag once;
  std::call_once(once, [] { poppler::set_debug_error_function(discard_poppler_message, nullptr); });
}

// Reading order, with a blank line between the text blocks poppler finds. The physical layout
// keeps the column padding inside lines and sets running heads on the line of the page number,
// so books laid out in print lose the headings that the chapter detector looks for.
constexpr auto kLayout = poppler::page::non_raw_non_physical_layout;

}  // namespace

Result<std::string> extract_pdf_text(std::string_view bytes) {
  return extract_pdf_text(bytes, [](const std::string&) { return false; });
}

Result<std::string> extract_pdf_text(std::string_view bytes,
                                     const std::function<bool(const std::string&)>& enough) {
  quiet_poppler();
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return err(kTooLargeText);
  // The document reads the bytes in place: they outlive it in this function.
  std::unique_ptr<poppler::document> document(
      poppler::document::load_from_raw_data(bytes.data(), static_cast<int>(bytes.size())));
  if (!document) return err(kNotLoadedText);
  if (document->is_locked()) return err(kLockedText);
  std::string text;
  const int pages = document->pages();
  for (int index = 0; index < pages; ++index) {
    std::unique_ptr<poppler::page> page(document->create_page(index));
    if (!page) continue;
    const poppler::byte_array utf8 = page->text(poppler::rectf(), kLayout).to_utf8();
    std::string_view page_text(utf8.data(), utf8.size());
    // A page ends a paragraph: its closing form feed becomes a blank line, so no form feed is
    // left inside a paragraph that runs to the foot of the page.
    while (!page_text.empty() && (page_text.back() == '\f' || page_text.back() == '\n')) {
      page_text.remove_suffix(1);
    }
    if (page_text.empty()) continue;
    text.append(page_text);
    text.append("\n\n");
    if (enough(text)) break;
  }
  return text;
}

}  // namespace quillspire_lib::parser
