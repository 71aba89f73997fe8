// The plain-text parser: decodes the file (byte-order mark, UTF-8, or GBK for unmarked Chinese
// text), joins lines into paragraphs at blank lines and lets the chapter detector cut them, a
// slice of the text at a time, handing each chapter on as it is known.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "parser/mod.h"

namespace quillspire_lib::parser {

inline constexpr const char* kDecodeWarningText = "警告：文件解码时出现错误，可能存在乱码";

// The sizes a long text is worked in (a test reaches a long book's paths with a short one).
struct TxtParserLimits {
  // A text this long is cut into pieces (two at most) whose paragraphs are made at once, each
  // piece at least this long: most of a long book's parse is making its paragraphs, and the
  // store is to find them made.
  std::size_t min_piece_bytes = std::size_t{2} << 20;
  // A piece is walked in slices about this long, each slice's blocks handed on at once (to the
  // store, while the next is made): read from the file into one buffer a piece, or, in a book
  // held whole, its bytes given back behind the walk; a GBK piece is also decoded a slice at a
  // time. Small enough that a book of one megabyte is never held whole beside its paragraphs.
  std::size_t slice_bytes = std::size_t{256} << 10;
};

class TxtParser final : public StreamingParser {
 public:
  explicit TxtParser(TxtParserLimits limits = {}) : limits_(limits) {}
  Result<StreamedBook> parse_into(const std::filesystem::path& path, ChapterSink& sink) override;
  ParseQuality get_quality() const override { return ParseQuality::Light; }
  std::vector<std::string> supported_extensions() const override { return {"txt"}; }

 private:
  TxtParserLimits limits_;
};

// Paragraphs of decoded text: trimmed lines joined by one blank, ended by blank lines.
std::vector<std::string> split_paragraphs(std::string_view text);

// The text cut, after blank lines only, into at most `count` pieces that follow each other
// without a gap: the paragraphs of the pieces, one after the other, are the text's.
std::vector<std::string_view> paragraph_pieces(std::string_view text, std::size_t count);

// The result for the file's bytes; writes the decoding warning line when input was replaced.
ParseResult parse_plain_text(std::string_view bytes, const TxtParserLimits& limits = {});

}  // namespace quillspire_lib::parser
