// The plain-text parser. Undecodable bytes never fail a book: they become U+FFFD and one
// warning line per file goes to the standard error stream. A book file in UTF-8 or GBK is read
// a slice at a time (parser/file_chunks.h), never whole; one in UTF-16, or in UTF-8 with bytes
// to replace, is read whole and decoded before its paragraphs are made.
#include "parser/txt_parser.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "base/diagnostic.h"
#include "base/utf8.h"
#include "parser/block_pipeline.h"
#include "parser/book_file.h"
#include "parser/chapter_detector.h"
#include "parser/file_chunks.h"
#include "parser/file_encoding.h"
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

// The slices a piece is walked in, each a batch of blocks.
std::vector<std::string_view> slices_of(std::string_view piece, std::size_t slice_bytes) {
  return cut_after_blank_lines(piece, piece.size() / slice_bytes + 1, is_blank);
}

// Gives back the pages of `piece` up to the end of `slice`, one of its slices.
void give_back_through(std::string_view piece, std::string_view slice) {
  give_back_pages(
      piece.substr(0, static_cast<std::size_t>(slice.data() + slice.size() - piece.data())));
}

std::vector<BlockData> blocks_of(std::string_view text) {
  std::vector<BlockData> blocks;
  for_each_paragraph(text, [&](std::string paragraph) {
    blocks.push_back(create_paragraph_block(std::move(paragraph)));
  });
  return blocks;
}

// Makes the blocks of `piece` a slice at a time and hands each slice's on. Everything of the
// piece up to a slice's end is walked then; the page that the next piece starts in is never
// whole inside it.
Result<void> make_piece(std::string_view piece, TextBuffer buffer, std::size_t slice_bytes,
                        const PushBatch& push) {
  for (const std::string_view slice : slices_of(piece, slice_bytes)) {
    std::vector<BlockData> blocks = blocks_of(slice);
    if (buffer == TextBuffer::GivenBack) give_back_through(piece, slice);
    if (!push(std::move(blocks))) break;
  }
  return {};
}

// The same for GBK bytes, decoded a slice at a time (cut after ASCII blank lines, where the
// paragraphs of the decoding end too): the decoding of the whole book is never held.
Result<void> make_gbk_piece(std::string_view piece, TextBuffer buffer, std::size_t slice_bytes,
                            const PushBatch& push) {
  for (const std::string_view slice :
       cut_after_blank_lines(piece, piece.size() / slice_bytes + 1, is_ascii_blank)) {
    std::vector<BlockData> blocks = blocks_of(decode_gbk(slice, 1).text);
    if (buffer == TextBuffer::GivenBack) give_back_through(piece, slice);
    if (!push(std::move(blocks))) break;
  }
  return {};
}

// Makes the pieces' blocks at once and hands them to the stream in the book's order.
template <class MakePiece>
Result<void> stream_pieces(const std::vector<std::string_view>& pieces, ChapterStream& stream,
                           ChapterSink& sink, MakePiece&& make) {
  return pipe_blocks(
      pieces.size(), [&](std::size_t i, const PushBatch& push) { return make(pieces[i], push); },
      [&](std::vector<BlockData>&& batch) { return stream.add(std::move(batch)); },
      [&] { return sink.pause(); });
}

// The store takes blocks more slowly than one thread makes them: a second maker keeps the
// slower walk (a GBK book's decoding) ahead of it on a busy machine; more would only hold more
// blocks waiting, and take processors from the store.
constexpr std::size_t kMaxStreamedPieces = 2;

// Hands the chapters of the file's bytes to `sink`; writes the decoding warning line, before
// any chapter, when input was replaced.
Result<StreamedBook> stream_chapters(std::string_view bytes, TextBuffer buffer,
                                     const TxtParserLimits& limits, ChapterSink& sink) {
  const EncodingChoice choice = choose_encoding(bytes);
  const ChapterDetector detector;
  // The text was checked or decoded whole before it is cut at line feeds and code points.
  ChapterStream stream(detector, sink, irp::RunsText::ValidUtf8);
  const std::size_t slice_bytes = limits.slice_bytes;
  if (choice.encoding == TextEncoding::Gbk) {
    const std::string_view gbk = bytes.substr(choice.skip);
    const std::size_t count =
        std::min(kMaxStreamedPieces, piece_count(gbk.size(), limits.min_piece_bytes));
    if (gbk_decoding_replaces(gbk, count)) write_diagnostic_line(kDecodeWarningText);
    QS_TRY_VOID(stream_pieces(cut_after_blank_lines(gbk, count, is_ascii_blank), stream, sink,
                              [&](std::string_view piece, const PushBatch& push) {
                                return make_gbk_piece(piece, buffer, slice_bytes, push);
                              }));
  } else {
    DecodedText decoded;
    const std::string_view text = text_of(bytes, choice, decoded);
    if (decoded.replaced) write_diagnostic_line(kDecodeWarningText);
    // A decoded book no longer needs the file's bytes; the text lies in `decoded` then.
    if (buffer == TextBuffer::GivenBack && text.data() == decoded.text.data()) {
      give_back_pages(bytes);
    }
    const std::size_t count =
        std::min(kMaxStreamedPieces, piece_count(text.size(), limits.min_piece_bytes));
    QS_TRY_VOID(stream_pieces(paragraph_pieces(text, count), stream, sink,
                              [&](std::string_view piece, const PushBatch& push) {
                                return make_piece(piece, buffer, slice_bytes, push);
                              }));
  }
  QS_TRY_VOID(stream.finish());
  return StreamedBook{stream.block_count(), ParseQuality::Light};
}

// The blocks of a slice read from a file whose bytes were found valid UTF-8: checked again, since
// the file may have changed since, and its bytes replaced as a whole book's would be if not.
std::vector<BlockData> blocks_of_utf8_slice(std::string_view slice) {
  if (is_valid_utf8(slice)) return blocks_of(slice);
  return blocks_of(decode_text(slice, TextEncoding::Utf8).text);
}

// Makes the blocks of a range of the file a slice at a time, each slice ending after a blank
// line, and hands each slice's on.
Result<void> make_file_piece(const OpenBookFile& file, FileRange piece, TextEncoding encoding,
                             std::size_t slice_bytes, const PushBatch& push) {
  const bool gbk = encoding == TextEncoding::Gbk;
  const LineTest blank = gbk ? is_ascii_blank : is_blank;
  return for_each_chunk(
      file, piece.begin, piece.end, slice_bytes,
      [blank](std::string_view bytes) { return after_last_blank_line(bytes, blank); },
      [&](std::size_t, std::string_view slice) {
        return push(gbk ? blocks_of(decode_gbk(slice, 1).text) : blocks_of_utf8_slice(slice));
      });
}

// The slices of a book read from its file: a short book's are shorter, about a sixteenth of it
// and a quarter of the limit at least, since the batches between the maker and the store (a
// few: parser/block_pipeline.h) would otherwise hold all of it at once as blocks.
std::size_t slice_bytes_for(std::size_t book_bytes, const TxtParserLimits& limits) {
  return std::min(limits.slice_bytes, std::max(limits.slice_bytes / 4, book_bytes / 16));
}

// Hands the chapters of a book file in valid UTF-8 or in GBK, as `choice` found it, to `sink`,
// reading the file a slice at a time; writes the GBK warning line before any chapter when the
// decoding replaces input.
Result<StreamedBook> stream_file_chapters(const OpenBookFile& file, const EncodingChoice& choice,
                                          const TxtParserLimits& limits, ChapterSink& sink) {
  const bool gbk = choice.encoding == TextEncoding::Gbk;
  const std::size_t begin = choice.skip;
  const std::size_t end = std::max(begin, file.size());
  const std::size_t count =
      std::min(kMaxStreamedPieces, piece_count(end - begin, limits.min_piece_bytes));
  if (gbk) {
    QS_TRY(replaces, file_gbk_decoding_replaces(file, begin));
    if (replaces) write_diagnostic_line(kDecodeWarningText);
  }
  QS_TRY(pieces, file_ranges(file, begin, end, count, gbk ? is_ascii_blank : is_blank));
  const std::size_t slice_bytes = slice_bytes_for(end - begin, limits);
  const ChapterDetector detector;
  // Valid UTF-8 throughout: each slice was checked or decoded before it was cut.
  ChapterStream stream(detector, sink, irp::RunsText::ValidUtf8);
  QS_TRY_VOID(pipe_blocks(
      pieces.size(),
      [&](std::size_t i, const PushBatch& push) {
        return make_file_piece(file, pieces[i], choice.encoding, slice_bytes, push);
      },
      [&](std::vector<BlockData>&& batch) { return stream.add(std::move(batch)); },
      [&] { return sink.pause(); }));
  QS_TRY_VOID(stream.finish());
  return StreamedBook{stream.block_count(), ParseQuality::Light};
}

// Whether the book is read from its file a slice at a time: UTF-8 that needs nothing replaced,
// or GBK, in a file that states its size.
bool read_in_slices(const OpenBookFile& file, const EncodingChoice& choice) {
  if (file.size() == 0) return false;
  return choice.encoding == TextEncoding::Gbk ||
         (choice.encoding == TextEncoding::Utf8 && choice.valid_utf8);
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
  CollectingSink collector;
  // The collector never fails, and nothing else can once the bytes are read.
  const StreamedBook book = stream_chapters(bytes, TextBuffer::Kept, limits, collector).value();
  return collector.take(book);
}

Result<StreamedBook> TxtParser::parse_into(const std::filesystem::path& path, ChapterSink& sink) {
  QS_TRY(file, OpenBookFile::open(path));
  QS_TRY(choice, choose_file_encoding(file));
  if (read_in_slices(file, choice)) return stream_file_chapters(file, choice, limits_, sink);
  QS_TRY(bytes, read_book_file(path));
  // The bytes are given back page by page as they are walked, and dropped when this returns.
  return stream_chapters(bytes, TextBuffer::GivenBack, limits_, sink);
}

}  // namespace quillspire_lib::parser
