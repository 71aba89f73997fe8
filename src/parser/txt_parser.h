// The plain-text parser: decodes the file (byte-order mark, UTF-8, or GBK for unmarked Chinese
// text), joins lines into paragraphs at blank lines and lets the chapter detector cut them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "parser/mod.h"

namespace quillspire_lib::parser {

inline constexpr const char* kDecodeWarningText = "警告：文件解码时出现错误，可能存在乱码";

class TxtParser final : public Parser {
 public:
  Result<ParseResult> parse(const std::filesystem::path& path, int32_t book_id,
                            db::Connection& connection) override;
  ParseQuality get_quality() const override { return ParseQuality::Light; }
  std::vector<std::string> supported_extensions() const override { return {"txt"}; }
};

// Paragraphs of decoded text: trimmed lines joined by one blank, ended by blank lines.
std::vector<std::string> split_paragraphs(std::string_view text);

// The text cut, after blank lines only, into at most `count` pieces that follow each other
// without a gap: the paragraphs of the pieces, one after the other, are the text's.
std::vector<std::string_view> paragraph_pieces(std::string_view text, std::size_t count);

// The result for the file's bytes; writes the decoding warning line when input was replaced.
ParseResult parse_plain_text(std::string_view bytes);

}  // namespace quillspire_lib::parser
