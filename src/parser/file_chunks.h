// A book file's bytes read a chunk at a time, each chunk ending after a whole line, into one
// buffer used again for every chunk: the plain-text parser walks a long book without holding
// its bytes whole, and faults in a few hundred kilobytes of memory instead of the book's size.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "parser/book_file.h"

namespace quillspire_lib::parser {

// Whether a line (without its line feed, a carriage return before that removed) is blank.
using LineTest = bool (*)(std::string_view line);

// Where a chunk may end in the bytes read so far: the offset just after a line feed, or npos
// when there is none to end at yet (more is read then).
using ChunkCut = std::function<std::size_t(std::string_view bytes)>;

// Just after the last line feed.
std::size_t after_last_line_feed(std::string_view bytes);
// Just after the line feed of the last line that `blank` holds for.
std::size_t after_last_blank_line(std::string_view bytes, LineTest blank);

// Hands on a chunk and the file offset it starts at; false stops the walk.
using OnChunk = std::function<bool(std::size_t offset, std::string_view chunk)>;

// Reads [begin, end) of the file in chunks of about `chunk_bytes`, each ending where `cut`
// places it (the last at `end`, or where the file ends if it has shrunk), and hands them on
// in order; the bytes after a cut begin the next chunk, and a line longer than a chunk makes
// the chunk longer. Nothing is handed on for an empty range.
Result<void> for_each_chunk(const OpenBookFile& file, std::size_t begin, std::size_t end,
                            std::size_t chunk_bytes, const ChunkCut& cut, const OnChunk& on_chunk);

// A part of the file, [begin, end).
struct FileRange {
  std::size_t begin = 0;
  std::size_t end = 0;
};

// [begin, end) cut into at most `count` ranges that follow each other without a gap: the k-th
// cut (k from 1) just after the first line that starts after a line feed at or after the k-th
// share of the range and that `blank` holds for (any line, for none), so that each range
// starts a line, or a paragraph. Fewer ranges where no such line is left.
Result<std::vector<FileRange>> file_ranges(const OpenBookFile& file, std::size_t begin,
                                           std::size_t end, std::size_t count,
                                           LineTest blank = nullptr);

}  // namespace quillspire_lib::parser
