// Chunked reading of book files.
#include "parser/file_chunks.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

namespace quillspire_lib::parser {

namespace {

// The line that ends at the line feed at `feed`, which starts at `start`, without the carriage
// return before the feed.
std::string_view line_before(std::string_view bytes, std::size_t start, std::size_t feed) {
  std::string_view line = bytes.substr(start, feed - start);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

// Where the ranges' cuts are looked for: read this much at a time from the share's point.
constexpr std::size_t kCutSearchBytes = std::size_t{64} << 10;

// Just after the first line that starts after a line feed at or after `from` and that `blank`
// holds for (the first such line at all for no test); none before `end`.
Result<std::optional<std::size_t>> cut_after(const OpenBookFile& file, std::size_t from,
                                             std::size_t end, LineTest blank) {
  std::optional<std::size_t> found;
  bool after_feed = false;  // the line the walk is in started after a line feed
  QS_TRY_VOID(for_each_chunk(file, from, end, kCutSearchBytes, after_last_line_feed,
                             [&](std::size_t offset, std::string_view chunk) {
                               std::size_t start = 0;
                               if (!after_feed) {
                                 const std::size_t feed = chunk.find('\n');
                                 if (feed == std::string_view::npos) return true;
                                 after_feed = true;
                                 start = feed + 1;
                                 if (blank == nullptr) {
                                   found = offset + start;
                                   return false;
                                 }
                               }
                               for (std::size_t feed = chunk.find('\n', start);
                                    feed != std::string_view::npos;
                                    start = feed + 1, feed = chunk.find('\n', start)) {
                                 if (blank(line_before(chunk, start, feed))) {
                                   found = offset + feed + 1;
                                   return false;
                                 }
                               }
                               return true;
                             }));
  return found;
}

}  // namespace

std::size_t after_last_line_feed(std::string_view bytes) {
  const std::size_t feed = bytes.rfind('\n');
  return feed == std::string_view::npos ? std::string_view::npos : feed + 1;
}

std::size_t after_last_blank_line(std::string_view bytes, LineTest blank) {
  std::size_t feed = bytes.rfind('\n');
  while (feed != std::string_view::npos) {
    const std::size_t previous = feed == 0 ? std::string_view::npos : bytes.rfind('\n', feed - 1);
    const std::size_t start = previous == std::string_view::npos ? 0 : previous + 1;
    if (blank(line_before(bytes, start, feed))) return feed + 1;
    feed = previous;
  }
  return std::string_view::npos;
}

Result<void> for_each_chunk(const OpenBookFile& file, std::size_t begin, std::size_t end,
                            std::size_t chunk_bytes, const ChunkCut& cut, const OnChunk& on_chunk) {
  if (begin >= end) return {};
  std::string buffer(std::min(std::max<std::size_t>(chunk_bytes, 1), end - begin), '\0');
  std::size_t offset = begin;  // of the buffer's first byte in the file
  std::size_t held = 0;        // bytes at the buffer's front, read and not yet handed on
  std::size_t next = begin;    // where the next read starts
  while (next < end) {
    if (held == buffer.size()) buffer.resize(buffer.size() * 2);  // a line longer than that
    const std::size_t wanted = std::min(buffer.size() - held, end - next);
    QS_TRY(got, file.read_at(next, buffer.data() + held, wanted));
    next += got;
    if (got < wanted) end = next;  // the file is shorter than it was
    const std::size_t filled = held + got;
    const std::string_view bytes(buffer.data(), filled);
    std::size_t size = next >= end ? filled : cut(bytes);
    if (size == std::string_view::npos || size == 0) {
      held = filled;
      continue;
    }
    if (!on_chunk(offset, bytes.substr(0, size))) return {};
    held = filled - size;
    std::memmove(buffer.data(), buffer.data() + size, held);
    offset += size;
  }
  return {};
}

Result<std::vector<FileRange>> file_ranges(const OpenBookFile& file, std::size_t begin,
                                           std::size_t end, std::size_t count, LineTest blank) {
  std::vector<FileRange> ranges;
  const std::size_t size = end > begin ? end - begin : 0;
  std::size_t start = begin;
  for (std::size_t k = 1; k < count && start < end; ++k) {
    QS_TRY(cut, cut_after(file, std::max(start, begin + size / count * k), end, blank));
    if (!cut || *cut >= end) break;
    ranges.push_back({start, *cut});
    start = *cut;
  }
  ranges.push_back({start, std::max(start, end)});
  return ranges;
}

}  // namespace quillspire_lib::parser
