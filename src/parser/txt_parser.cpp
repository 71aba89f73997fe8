// The plain-text parser. Undecodable bytes never fail a book: they become U+FFFD and one
// warning line per file goes to the standard error stream.
#include "parser/txt_parser.h"

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "base/diagnostic.h"
#include "parser/book_file.h"
#include "parser/chapter_detector.h"
#include "parser/large_buffer.h"
#include "parser/line_join.h"
#include "parser/pieces.h"
#include "parser/text_decoding.h"
#include "parser/text_util.h"

namespace quillspire_lib::parser {

namespace {

// Hands each paragraph to `on_paragraph`, built once from the trimmed lines it joins (a long
// book makes hundreds of thousands of them): with a blank between two lines, or nothing where
// the break falls inside East Asian text (parser/line_join.h).
template <class OnParagraph>
void for_each_paragraph(std::string_view text, OnParagraph&& on_paragraph) {
  std::vector<std::string_view> lines;  // the current paragraph's, trimmed
  std::size_t size = 0;
  const auto end_paragraph = [&] {
    if (lines.empty()) return;
    std::string paragraph;
    paragraph.reserve(size + lines.size() - 1);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (i > 0 && !lines_join_without_space(lines[i - 1], lines[i])) paragraph.push_back(' ');
      paragraph.append(lines[i]);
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

// Whether the text's buffer is given back to the system behind the paragraphs made of it: a
// long book's bytes then never stay in memory whole beside its paragraphs. Only for a buffer
// the parser owns and drops once the paragraphs are made.
enum class TextBuffer { Kept, GivenBack };

// Whether the line holds nothing but ASCII white space. Such a line is blank in GBK bytes and
// in their decoding alike: no GBK sequence holds a byte below 0x30.
bool is_ascii_blank(std::string_view line) {
  return std::all_of(line.begin(), line.end(),
                     [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); });
}

bool is_blank(std::string_view line) {
  return trim_white_space(line).empty();
}

// The text cut after lines `blank` holds into at most `count` pieces (see paragraph_pieces).
template <class Blank>
std::vector<std::string_view> cut_after_blank_lines(std::string_view text, std::size_t count,
                                                    Blank&& blank) {
  std::vector<std::string_view> pieces;
  std::size_t begin = 0;
  for (std::size_t k = 1; k < count && begin < text.size(); ++k) {
    // The first blank line that starts at or after the k-th share of the text.
    std::size_t line = text.find('\n', std::max(begin, text.size() / count * k));
    std::size_t end = text.size();
    while (line != std::string_view::npos) {
      ++line;
      const std::size_t feed = text.find('\n', line);
      if (feed == std::string_view::npos) break;
      if (blank(text.substr(line, feed - line))) {
        end = feed + 1;
        break;
      }
      line = feed;
    }
    if (end == text.size()) break;
    pieces.push_back(text.substr(begin, end - begin));
    begin = end;
  }
  pieces.push_back(text.substr(begin));
  return pieces;
}

// The slices a piece is walked in.
std::vector<std::string_view> slices_of(std::string_view piece, TextBuffer buffer,
                                        std::size_t slice_bytes) {
  if (buffer == TextBuffer::Kept) return {piece};
  return cut_after_blank_lines(piece, piece.size() / slice_bytes + 1, is_blank);
}

// Gives back the pages of `piece` up to the end of `slice`, one of its slices.
void give_back_through(std::string_view piece, std::string_view slice) {
  give_back_pages(
      piece.substr(0, static_cast<std::size_t>(slice.data() + slice.size() - piece.data())));
}

std::vector<BlockData> blocks_of(std::string_view text, TextBuffer buffer,
                                 std::size_t slice_bytes) {
  std::vector<BlockData> blocks;
  for (const std::string_view slice : slices_of(text, buffer, slice_bytes)) {
    for_each_paragraph(slice, [&](std::string paragraph) {
      blocks.push_back(create_paragraph_block(std::move(paragraph)));
    });
    // Everything of the piece up to the slice's end is walked; the page that the next piece
    // starts in is never whole inside it.
    if (buffer == TextBuffer::GivenBack) give_back_through(text, slice);
  }
  return blocks;
}

// The blocks of GBK bytes, decoded a slice at a time (cut after ASCII blank lines, where the
// paragraphs of the decoding end too): the decoding of the whole book is never held beside its
// paragraphs. `replaced` is set when some input became U+FFFD.
std::vector<BlockData> gbk_blocks_of(std::string_view bytes, TextBuffer buffer,
                                     std::size_t slice_bytes, bool& replaced) {
  std::vector<BlockData> blocks;
  for (const std::string_view slice :
       cut_after_blank_lines(bytes, bytes.size() / slice_bytes + 1, is_ascii_blank)) {
    DecodedText decoded = decode_gbk(slice, 1);
    replaced = replaced || decoded.replaced;
    for_each_paragraph(decoded.text, [&](std::string paragraph) {
      blocks.push_back(create_paragraph_block(std::move(paragraph)));
    });
    if (buffer == TextBuffer::GivenBack) give_back_through(bytes, slice);
  }
  return blocks;
}

// The pieces' blocks, each piece's made by a thread of its own, joined in order.
template <class BlocksOf>
std::vector<BlockData> joined_blocks(const std::vector<std::string_view>& pieces,
                                     BlocksOf&& blocks_of_piece) {
  std::vector<std::vector<BlockData>> parts(pieces.size());
  run_pieces_at_once(pieces.size(), [&](std::size_t i) { parts[i] = blocks_of_piece(i); });
  if (parts.size() == 1) return std::move(parts[0]);
  std::size_t total = 0;
  for (const auto& part : parts) total += part.size();
  std::vector<BlockData> blocks;
  blocks.reserve(total);
  // Each piece's list goes as soon as its blocks are moved, so that only one of them is ever
  // held beside the joined list.
  for (auto& part : parts) {
    std::move(part.begin(), part.end(), std::back_inserter(blocks));
    std::vector<BlockData>().swap(part);
  }
  // The lists were grown by the pieces' threads, in their own arenas of the allocator, which
  // keep what was freed there: given back now, before the chapters take as much again.
  ::malloc_trim(0);
  return blocks;
}

std::vector<BlockData> paragraph_blocks(std::string_view text, TextBuffer buffer,
                                        const TxtParserLimits& limits) {
  const std::vector<std::string_view> pieces =
      paragraph_pieces(text, piece_count(text.size(), limits.min_piece_bytes));
  return joined_blocks(pieces, [&](std::size_t i) {
    return blocks_of(pieces[i], buffer, limits.give_back_slice_bytes);
  });
}

std::vector<BlockData> gbk_paragraph_blocks(std::string_view bytes, TextBuffer buffer,
                                            const TxtParserLimits& limits, bool& replaced) {
  const std::vector<std::string_view> pieces = cut_after_blank_lines(
      bytes, piece_count(bytes.size(), limits.min_piece_bytes), is_ascii_blank);
  std::vector<char> piece_replaced(pieces.size(), 0);
  auto blocks = joined_blocks(pieces, [&](std::size_t i) {
    bool any = false;
    auto made = gbk_blocks_of(pieces[i], buffer, limits.give_back_slice_bytes, any);
    piece_replaced[i] = any;
    return made;
  });
  replaced = std::any_of(piece_replaced.begin(), piece_replaced.end(), [](char r) { return r; });
  return blocks;
}

ParseResult chapters_of_blocks(std::vector<BlockData> blocks) {
  ParseResult result;
  result.total_blocks = blocks.size();
  result.chapters = ChapterDetector().detect(std::move(blocks));
  result.quality = ParseQuality::Light;
  result.runs_valid_utf8 = true;  // the text was checked or decoded whole before it was cut
  return result;
}

// The result for the file's bytes; writes the decoding warning line when input was replaced.
ParseResult chapters_of(std::string_view bytes, TextBuffer buffer, const TxtParserLimits& limits) {
  const EncodingChoice choice = choose_encoding(bytes);
  bool replaced = false;
  std::vector<BlockData> blocks;
  if (choice.encoding == TextEncoding::Gbk) {
    blocks = gbk_paragraph_blocks(bytes.substr(choice.skip), buffer, limits, replaced);
  } else {
    DecodedText decoded;
    const std::string_view text = text_of(bytes, choice, decoded);
    replaced = decoded.replaced;
    // A decoded book no longer needs the file's bytes; the text lies in `decoded` then.
    if (buffer == TextBuffer::GivenBack && text.data() == decoded.text.data()) {
      give_back_pages(bytes);
    }
    blocks = paragraph_blocks(text, buffer, limits);
  }
  if (replaced) write_diagnostic_line(kDecodeWarningText);
  return chapters_of_blocks(std::move(blocks));
}

}  // namespace

std::vector<std::string_view> paragraph_pieces(std::string_view text, std::size_t count) {
  return cut_after_blank_lines(text, count, is_blank);
}

std::vector<std::string> split_paragraphs(std::string_view text) {
  std::vector<std::string> paragraphs;
  for_each_paragraph(text,
                     [&](std::string paragraph) { paragraphs.push_back(std::move(paragraph)); });
  return paragraphs;
}

ParseResult parse_plain_text(std::string_view bytes, const TxtParserLimits& limits) {
  return chapters_of(bytes, TextBuffer::Kept, limits);
}

Result<ParseResult> TxtParser::parse(const std::filesystem::path& path, int32_t /*book_id*/,
                                     db::Connection& /*connection*/) {
  QS_TRY(bytes, read_book_file(path));
  // The bytes are given back page by page as they are walked, and dropped when this returns.
  return chapters_of(bytes, TextBuffer::GivenBack, limits_);
}

}  // namespace quillspire_lib::parser
