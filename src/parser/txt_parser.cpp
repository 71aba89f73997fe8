// The plain-text parser. Undecodable bytes never fail a book: they become U+FFFD and one
// warning line per file goes to the standard error stream.
#include "parser/txt_parser.h"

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

// A text this long is cut into pieces whose paragraphs are built at once (parser/pieces.h),
// each piece at least this long: most of a long book's parse is making its paragraphs, and
// faulting in the memory they take.
constexpr std::size_t kMinPieceBytes = std::size_t{2} << 20;

// Whether the text's buffer is given back to the system behind the paragraphs made of it: a
// long book's bytes then never stay in memory whole beside its paragraphs. Only for a buffer
// the parser owns and drops once the paragraphs are made.
enum class TextBuffer { Kept, GivenBack };

// A piece given back is walked in slices about this long, each given back once walked.
constexpr std::size_t kGiveBackSliceBytes = std::size_t{1} << 20;

std::vector<BlockData> blocks_of(std::string_view text, TextBuffer buffer) {
  std::vector<BlockData> blocks;
  const std::vector<std::string_view> slices =
      buffer == TextBuffer::GivenBack
          ? paragraph_pieces(text, text.size() / kGiveBackSliceBytes + 1)
          : std::vector<std::string_view>{text};
  for (const std::string_view slice : slices) {
    for_each_paragraph(slice, [&](std::string paragraph) {
      blocks.push_back(create_paragraph_block(std::move(paragraph)));
    });
    // Everything of the piece up to the slice's end is walked; the page that the next piece
    // starts in is never whole inside it.
    if (buffer == TextBuffer::GivenBack) {
      give_back_pages(
          text.substr(0, static_cast<std::size_t>(slice.data() + slice.size() - text.data())));
    }
  }
  return blocks;
}

std::vector<BlockData> paragraph_blocks(std::string_view text, TextBuffer buffer) {
  const std::vector<std::string_view> pieces =
      paragraph_pieces(text, piece_count(text.size(), kMinPieceBytes));
  std::vector<std::vector<BlockData>> parts(pieces.size());
  run_pieces_at_once(pieces.size(),
                     [&](std::size_t i) { parts[i] = blocks_of(pieces[i], buffer); });
  if (parts.size() == 1) return std::move(parts[0]);
  std::size_t total = 0;
  for (const auto& part : parts) total += part.size();
  std::vector<BlockData> blocks;
  blocks.reserve(total);
  for (auto& part : parts) std::move(part.begin(), part.end(), std::back_inserter(blocks));
  return blocks;
}

ParseResult chapters_of(std::string_view text, TextBuffer buffer) {
  std::vector<BlockData> blocks = paragraph_blocks(text, buffer);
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

std::vector<std::string_view> paragraph_pieces(std::string_view text, std::size_t count) {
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
      if (trim_white_space(text.substr(line, feed - line)).empty()) {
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

std::vector<std::string> split_paragraphs(std::string_view text) {
  std::vector<std::string> paragraphs;
  for_each_paragraph(text,
                     [&](std::string paragraph) { paragraphs.push_back(std::move(paragraph)); });
  return paragraphs;
}

ParseResult parse_plain_text(std::string_view bytes) {
  DecodedText decoded;
  return chapters_of(decoded_text(bytes, decoded), TextBuffer::Kept);
}

Result<ParseResult> TxtParser::parse(const std::filesystem::path& path, int32_t /*book_id*/,
                                     db::Connection& /*connection*/) {
  QS_TRY(bytes, read_book_file(path));
  DecodedText decoded;
  const std::string_view text = decoded_text(bytes, decoded);
  // A decoded book no longer needs the file's bytes: they go before the blocks are made.
  if (text.data() == decoded.text.data()) std::string().swap(bytes);
  // The text lies in `bytes` or `decoded`, both dropped when this returns.
  return chapters_of(text, TextBuffer::GivenBack);
}

}  // namespace quillspire_lib::parser
