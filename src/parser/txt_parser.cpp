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

std::vector<std::string> split_paragraphs(std::string_view text) {
  std::vector<std::string> paragraphs;
  std::string current;
  for (std::string_view line : split_lines(text)) {
    const std::string_view trimmed = trim_white_space(line);
    if (trimmed.empty()) {
      if (!current.empty()) paragraphs.push_back(std::move(current));
      current.clear();
      continue;
    }
    if (!current.empty()) current.push_back(' ');
    current.append(trimmed);
  }
  if (!current.empty()) paragraphs.push_back(std::move(current));
  return paragraphs;
}

ParseResult parse_plain_text(std::string_view bytes) {
  const EncodingChoice choice = choose_encoding(bytes);
  const DecodedText decoded = decode_text(bytes.substr(choice.skip), choice.encoding);
  if (decoded.replaced) write_diagnostic_line(kDecodeWarningText);

  std::vector<BlockData> blocks;
  for (std::string& paragraph : split_paragraphs(decoded.text)) {
    blocks.push_back(create_paragraph_block(std::move(paragraph)));
  }
  ParseResult result;
  result.total_blocks = blocks.size();
  result.chapters = ChapterDetector().detect(std::move(blocks));
  result.quality = ParseQuality::Light;
  return result;
}

Result<ParseResult> TxtParser::parse(const std::filesystem::path& path, int32_t /*book_id*/,
                                     db::Connection& /*connection*/) {
  QS_TRY(bytes, read_book_file(path));
  return parse_plain_text(bytes);
}

}  // namespace quillspire_lib::parser
