// Reading book files by chunks: the chunks and ranges against the bytes they cut, and the
// encoding survey of a file against choose_encoding on its bytes held whole.
#include "parser/file_chunks.h"

#include <gtest/gtest.h>

#include "base/utf8.h"

#include "parser/file_encoding.h"
#include "parser/parser_fixtures.h"
#include "parser/text_decoding.h"
#include "parser/txt_parser.h"
#include "support/test_support.h"

namespace quillspire_lib::parser {
namespace {

using quillspire_test::write_file;

bool is_empty_line(std::string_view line) {
  return line.empty();
}

std::string repeated(std::string_view unit, std::size_t times) {
  std::string text;
  for (std::size_t i = 0; i < times; ++i) text += unit;
  return text;
}

class FileChunks : public ::testing::Test {
 protected:
  OpenBookFile open(const std::string& bytes) {
    auto file = OpenBookFile::open(write_file(dir_.path() / "book.txt", bytes));
    EXPECT_TRUE(file) << file.error();
    return std::move(file).value();
  }

  quillspire_test::TempDir dir_;
};

// Every chunk starts where the one before it ended and, but for the last, ends just after a
// cut; together they are the range, whatever the chunk size, a line longer than a chunk too.
TEST_F(FileChunks, ChunksCutAfterLinesMakeUpTheirRange) {
  const std::string long_line = repeated("x", 5'000);
  const std::string text = "one\n\ntwo\r\n\r\n" + long_line + "\n\nthree\nfour\n\n" + long_line;
  const struct {
    ChunkCut cut;
    char last_byte;
  } cuts[] = {
      {after_last_line_feed, '\n'},
      {[](std::string_view bytes) { return after_last_blank_line(bytes, is_empty_line); }, '\n'},
  };
  const OpenBookFile file = open(text);
  for (const auto& c : cuts) {
    for (const std::size_t chunk_bytes : {1, 3, 64, 4096, 100'000}) {
      for (const std::size_t begin : {std::size_t{0}, std::size_t{5}}) {
        std::string joined;
        std::vector<std::string> chunks;
        ASSERT_TRUE(for_each_chunk(file, begin, text.size(), chunk_bytes, c.cut,
                                   [&](std::size_t offset, std::string_view chunk) {
                                     EXPECT_EQ(offset, begin + joined.size());
                                     joined.append(chunk);
                                     chunks.emplace_back(chunk);
                                     return true;
                                   }));
        EXPECT_EQ(joined, text.substr(begin)) << chunk_bytes;
        for (std::size_t i = 0; i + 1 < chunks.size(); ++i) {
          EXPECT_EQ(chunks[i].back(), c.last_byte) << chunk_bytes << " chunk " << i;
          EXPECT_EQ(c.cut(chunks[i]), chunks[i].size()) << chunk_bytes << " chunk " << i;
        }
      }
    }
  }
}

// A range past the end of a file that has shrunk ends where the file does; an empty range
// hands nothing on; a walk stops when told to.
TEST_F(FileChunks, ChunksEndAtTheFilesEndAndWhenStopped) {
  const OpenBookFile file = open("a\nb\nc\n");
  std::string joined;
  const auto join = [&](std::size_t, std::string_view chunk) {
    joined.append(chunk);
    return true;
  };
  ASSERT_TRUE(for_each_chunk(file, 0, 1'000, 2, after_last_line_feed, join));
  EXPECT_EQ(joined, "a\nb\nc\n");
  joined.clear();
  ASSERT_TRUE(for_each_chunk(file, 3, 3, 2, after_last_line_feed, join));
  EXPECT_EQ(joined, "");
  int calls = 0;
  ASSERT_TRUE(for_each_chunk(file, 0, 6, 2, after_last_line_feed,
                             [&](std::size_t, std::string_view) { return ++calls < 2; }));
  EXPECT_EQ(calls, 2);
}

// The ranges follow each other without a gap, each after the first starting a line; cut after
// blank lines, the paragraphs of the ranges are the text's.
TEST_F(FileChunks, RangesCutAfterBlankLinesKeepTheParagraphs) {
  const std::string text =
      repeated("第一段\n第二行\n\n", 300) + repeated("no blank line here\n", 300) + "end";
  const OpenBookFile file = open(text);
  const struct {
    LineTest blank;
    std::size_t count;
    std::size_t ranges;
  } cases[] = {
      {is_empty_line, 1, 1},
      {is_empty_line, 2, 2},
      {is_empty_line, 4, 3},  // its last quarter has no blank line to cut after
      {nullptr, 4, 4},
  };
  for (const auto& c : cases) {
    auto ranges = file_ranges(file, 0, text.size(), c.count, c.blank);
    ASSERT_TRUE(ranges) << ranges.error();
    ASSERT_EQ(ranges->size(), c.ranges) << c.count;
    std::size_t at = 0;
    std::vector<std::string> paragraphs;
    for (const FileRange& range : *ranges) {
      EXPECT_EQ(range.begin, at);
      if (range.begin > 0) {
        EXPECT_EQ(text[range.begin - 1], '\n');
      }
      for (auto& p : split_paragraphs(text.substr(range.begin, range.end - range.begin))) {
        paragraphs.push_back(std::move(p));
      }
      at = range.end;
    }
    EXPECT_EQ(at, text.size());
    if (c.blank != nullptr) {
      EXPECT_EQ(paragraphs, split_paragraphs(text)) << c.count;
    }
  }
}

// The survey of a file answers as choose_encoding and gbk_decoding_replaces do for its bytes,
// in a file short enough for one piece and in one long enough to be read in several at once,
// whatever piece holds the byte that decides.
TEST_F(FileChunks, TheEncodingSurveyOfAFileIsThatOfItsBytes) {
  const std::string gbk_line = "\xD5\xFD\xCE\xC4\xBF\xAA\xB6\xCB\n";
  const std::string utf8_line = "正文开端 text\n";
  const std::string long_utf8 = repeated(utf8_line, 400'000);  // about 6 MB: pieces at once
  const std::string long_gbk = repeated(gbk_line, 700'000);
  const std::string bad_utf8 = "caf\xE9\n";
  const std::string bad_gbk = "\xD5\xFD\x81\n";  // a lead byte with no trail
  const std::string cases[] = {
      "",
      "\xEF\xBB\xBF",
      "\xEF\xBB\xBF" + utf8_line,
      "\xEF\xBB\xBF" + bad_utf8,
      "\xFF\xFE"
      "A\0",
      "\xFE\xFF",
      utf8_line,
      bad_utf8,
      gbk_line,
      bad_gbk + gbk_line,
      long_utf8,
      long_utf8 + bad_utf8,
      bad_utf8 + long_utf8,
      long_gbk,
      long_gbk + bad_gbk,
      bad_gbk + long_gbk,
      long_utf8 + "\xD5",  // a lead byte last, never counted as one
  };
  for (const std::string& bytes : cases) {
    const OpenBookFile file = open(bytes);
    auto choice = choose_file_encoding(file);
    ASSERT_TRUE(choice) << choice.error();
    const EncodingChoice expected = choose_encoding(bytes);
    const std::string name = bytes.substr(0, 12) + " (" + std::to_string(bytes.size()) + ")";
    EXPECT_EQ(choice->encoding, expected.encoding) << name;
    EXPECT_EQ(choice->skip, expected.skip) << name;
    const std::string_view body = std::string_view(bytes).substr(expected.skip);
    if (expected.encoding == TextEncoding::Utf8) {
      EXPECT_EQ(choice->valid_utf8, is_valid_utf8(body)) << name;
    }
    if (expected.encoding == TextEncoding::Gbk) {
      auto replaces = file_gbk_decoding_replaces(file, 0);
      ASSERT_TRUE(replaces) << replaces.error();
      EXPECT_EQ(*replaces, gbk_decoding_replaces(bytes, 1)) << name;
    }
  }
}

}  // namespace
}  // namespace quillspire_lib::parser
