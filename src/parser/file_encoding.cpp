// The encoding survey of a book file. Each piece of the file is cut after a line feed and read
// in chunks cut after line feeds too: a line feed is a whole character in UTF-8 and takes part
// in no GBK pair, so the pieces' and chunks' verdicts add up to the whole file's.
#include "parser/file_encoding.h"

#include <algorithm>
#include <atomic>
#include <string_view>
#include <vector>

#include "base/utf8.h"
#include "parser/file_chunks.h"
#include "parser/pieces.h"

namespace quillspire_lib::parser {

namespace {

// A long file is surveyed this much a thread at least, in chunks of this size.
constexpr std::size_t kMinSurveyPiece = std::size_t{2} << 20;
constexpr std::size_t kSurveyChunkBytes = std::size_t{256} << 10;

// The file's bytes from `begin` on, in the pieces the survey reads at once.
Result<std::vector<FileRange>> survey_pieces(const OpenBookFile& file, std::size_t begin) {
  const std::size_t end = std::max(begin, file.size());
  return file_ranges(file, begin, end, piece_count(end - begin, kMinSurveyPiece));
}

// Runs survey(i, chunk) over the chunks of every piece i, the pieces at once; a piece's walk
// stops once `survey` answers false for one of its chunks. The first read failure, in the
// pieces' order, is returned.
template <class Survey>
Result<void> survey_chunks(const OpenBookFile& file, const std::vector<FileRange>& pieces,
                           Survey&& survey) {
  std::vector<Result<void>> read(pieces.size());
  run_pieces_at_once(pieces.size(), [&](std::size_t i) {
    read[i] = for_each_chunk(file, pieces[i].begin, pieces[i].end, kSurveyChunkBytes,
                             after_last_line_feed,
                             [&](std::size_t, std::string_view chunk) { return survey(i, chunk); });
  });
  for (Result<void>& outcome : read) QS_TRY_VOID(outcome);
  return {};
}

// Whether every byte from `begin` on is valid UTF-8; the pieces stop at the first invalid one.
Result<bool> file_is_valid_utf8(const OpenBookFile& file, std::size_t begin) {
  QS_TRY(pieces, survey_pieces(file, begin));
  std::atomic<bool> invalid{false};
  QS_TRY_VOID(survey_chunks(file, pieces, [&](std::size_t, std::string_view chunk) {
    if (invalid) return false;
    if (is_valid_utf8(chunk)) return true;
    invalid = true;
    return false;
  }));
  return !invalid;
}

Result<bool> file_looks_like_gbk(const OpenBookFile& file) {
  QS_TRY(pieces, survey_pieces(file, 0));
  std::vector<GbkPairCounts> counts(pieces.size());  // each piece adds to its own
  QS_TRY_VOID(survey_chunks(file, pieces, [&](std::size_t i, std::string_view chunk) {
    counts[i].add(count_gbk_pairs(chunk));
    return true;
  }));
  GbkPairCounts whole;
  for (const GbkPairCounts& piece : counts) whole.add(piece);
  return whole.looks_like_gbk();
}

// The byte-order mark the file starts with, as choose_encoding reads it.
Result<EncodingChoice> marked_encoding(const OpenBookFile& file) {
  char start[3] = {};
  QS_TRY(got, file.read_at(0, start, sizeof start));
  return choose_encoding(std::string_view(start, got));
}

}  // namespace

Result<EncodingChoice> choose_file_encoding(const OpenBookFile& file) {
  QS_TRY(marked, marked_encoding(file));
  if (marked.skip > 0 && marked.encoding != TextEncoding::Utf8) return marked;
  QS_TRY(valid, file_is_valid_utf8(file, marked.skip));
  if (marked.skip > 0) return EncodingChoice{TextEncoding::Utf8, marked.skip, valid};
  if (valid) return EncodingChoice{TextEncoding::Utf8, 0, true};
  QS_TRY(gbk, file_looks_like_gbk(file));
  if (gbk) return EncodingChoice{TextEncoding::Gbk, 0};
  return EncodingChoice{TextEncoding::Utf8, 0};
}

Result<bool> file_gbk_decoding_replaces(const OpenBookFile& file, std::size_t begin) {
  QS_TRY(pieces, survey_pieces(file, begin));
  std::atomic<bool> replaced{false};
  QS_TRY_VOID(survey_chunks(file, pieces, [&](std::size_t, std::string_view chunk) {
    if (replaced) return false;
    if (!gbk_decoding_replaces(chunk, 1)) return true;
    replaced = true;
    return false;
  }));
  return replaced.load();
}

}  // namespace quillspire_lib::parser
