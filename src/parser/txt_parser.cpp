// The plain-text parser. Undecodable bytes never fail a book: they become U+FFFD and one
// warning line per file goes to the standard error stream.
#include "parser/txt_parser.h"

#include <cstdio>

#include "base/diagnostic.h"
#include "parser/book_file.h"
#include "parser/chapter_detector.h"
#include "parser/text_decoding.h"
#include "parser/text_util.h"

namespace quillspire_lib::parser {

namespace {

// Hands each paragraph to `on_paragraph`, built once at its final size from the trimmed lines
// it joins (a long book makes hundreds of thousands of them).
template <class OnParagraph>
void for_each_paragraph(std::string_view text, OnParagraph&& on_paragraph) {
  std::vector<std::string_view> lines;  // the current paragraph's, trimmed
  std::size_t size = 0;
  const auto end_paragraph = [&] {
    if (lines.empty()) return;
    std::string paragraph;
    paragraph.reserve(size + lines.size() - 1);
    for (std::string_view line : lines) {
      if (!paragraph.empty()) paragraph.push_back(' ');
      paragraph.append(line);
    }
    on_paragraph(std::move(paragraph));
    lines.clear();
    size = 0;
  };
  for_each_line(text, [&](std::string_view line) {
    const std::string_view trimmed = trim_white_space(line);
    if (trimmed.empty()) {
      end_paragraph();
      return;
    }
    lines.push_back(trimmed);
    size += trimmed.size();
  });
  end_paragraph();
}

ParseResult chapters_of(std::string_view text) {
  std::vector<BlockData> blocks;
  for_each_paragraph(text, [&](std::string paragraph) {
    blocks.push_back(create_paragraph_block(std::move(paragraph)));
  });
  ParseResult result;
  result.total_blocks = blocks.size();
  result.chapters = ChapterDetector().detect(std::move(blocks));
  result.quality = ParseQuality::Light;
  return result;
}

std::string_view decoded_text(std::string_view bytes, DecodedText& decoded) {
  const std::string_view text = text_of(bytes, choose_encoding(bytes), decoded);
  if (decoded.replaced) write_diagnostic_line(kDecodeWarningText);
  return text;
}

}  // namespace

std::vector<std::string> split_paragraphs(std::string_view text) {
  std::vector<std::string> paragraphs;
  for_each_paragraph(text,
                     [&](std::string paragraph) { paragraphs.push_back(std::move(paragraph)); });
  return paragraphs;
}

ParseResult parse_plain_text(std::string_view bytes) {
  DecodedText decoded;
  return chapters_of(decoded_text(bytes, decoded));
}

Result<ParseResult> TxtParser::parse(const std::filesystem::path& path, int32_t /*book_id*/,
                                     db::Connection& /*connection*/) {
  QS_TRY(bytes, read_book_file(path));
  DecodedText decoded;
  const std::string_view text = decoded_text(bytes, decoded);
  // A decoded book no longer needs the file's bytes: they go before the blocks are made.
  if (text.data() == decoded.text.data()) std::string().swap(bytes);
  return chapters_of(text);
}

}  // namespace quillspire_lib::parser
