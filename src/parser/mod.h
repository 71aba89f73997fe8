// The parser framework: what every book parser produces, the Parser interface and the router
// that picks a parser by the file's lower-cased extension.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/result.h"
#include "db/connection.h"
#include "irp/model.h"

namespace quillspire_lib::parser {

enum class ParseQuality { Native, Light, Experimental };

// "Native", "Light", "Experimental".
const char* parse_quality_name(ParseQuality quality);

struct BlockData {
  std::string block_type;
  std::vector<irp::TextRun> runs;
};

// A "paragraph" block of one unmarked run holding `text`: the only kind of block the plain-text
// and PDF parsers make.
BlockData create_paragraph_block(std::string text);

struct ChapterData {
  std::string title;
  std::vector<BlockData> blocks;
  std::string confidence_level;  // to_text of a ConfidenceLevel (base/stored_values.h)
  std::string render_mode;       // to_text of a RenderMode
  std::optional<std::string> raw_html;
  std::optional<int32_t> heading_level;
  // Shows the markup of an earlier chapter of the same result, the one at this position,
  // instead of markup of its own (raw_html is then absent): the EPUB parser hands a spine
  // file's markup to the first chapter made from it only, so it is held and stored once.
  std::optional<std::size_t> markup_of;
};

struct ParseResult {
  std::vector<ChapterData> chapters;
  std::size_t total_blocks = 0;
  ParseQuality quality = ParseQuality::Native;
  // What the reader is told about a book that imported without some of its content
  // (chapters whose files could not be read); nothing for a whole book.
  std::optional<std::string> warning;
  // Every run's text (and mark attribute) is valid UTF-8, because it was cut at line feeds and
  // code points from a text checked or decoded whole: the store writes it unchecked then.
  bool runs_valid_utf8 = false;
};

// Where a parser that hands its book on as it reads it puts the chapters: each chapter's row
// (its blocks left empty), then its blocks in order, in one or more calls, then the next
// chapter. `text` says whether the runs are known valid UTF-8 (see ParseResult).
class ChapterSink {
 public:
  virtual ~ChapterSink() = default;
  virtual Result<void> begin_chapter(const ChapterData& chapter) = 0;
  virtual Result<void> add_blocks(std::span<const BlockData> blocks, irp::RunsText text) = 0;
  // The parser is about to wait for more of the book: a store ends its step, so that no other
  // writer waits for a lock meanwhile.
  virtual Result<void> pause() { return {}; }
};

// What a parse that handed its chapters to a sink tells of the whole book.
struct StreamedBook {
  std::size_t total_blocks = 0;
  ParseQuality quality = ParseQuality::Native;
};

// Builds the chapters handed to it into a result: a streamed parse as a whole one.
class CollectingSink final : public ChapterSink {
 public:
  Result<void> begin_chapter(const ChapterData& chapter) override;
  Result<void> add_blocks(std::span<const BlockData> blocks, irp::RunsText text) override;
  // The chapters, with the book's figures; the runs are valid when every call said so.
  ParseResult take(const StreamedBook& book);

 private:
  std::vector<ChapterData> chapters_;
  bool runs_valid_utf8_ = true;
};

class Parser {
 public:
  virtual ~Parser() = default;
  // Reads only the file; the book id and the connection are part of the interface.
  virtual Result<ParseResult> parse(const std::filesystem::path& path, int32_t book_id,
                                    db::Connection& connection) = 0;
  // The parser itself when it can hand a book's chapters on while it reads the file.
  virtual class StreamingParser* streaming() { return nullptr; }
  virtual ParseQuality get_quality() const = 0;
  virtual std::vector<std::string> supported_extensions() const = 0;
};

// A parser that hands its chapters on as it makes them, so that a long book is never held
// whole; `parse` collects what it hands on.
class StreamingParser : public Parser {
 public:
  // The chapters handed to `sink` in order; a failure of the sink ends the parse with it.
  virtual Result<StreamedBook> parse_into(const std::filesystem::path& path, ChapterSink& sink) = 0;
  Result<ParseResult> parse(const std::filesystem::path& path, int32_t book_id,
                            db::Connection& connection) final;
  StreamingParser* streaming() final { return this; }
};

// The extension of the path's final component: the text after its last dot. No value for a
// name without a dot, a name whose only dot is its first character (".epub"), "..", and an
// extension that is not valid UTF-8; "book." has the empty extension.
std::optional<std::string> file_extension(const std::filesystem::path& path);

inline constexpr const char* kNoExtensionText = "无法识别文件扩展名";
inline constexpr const char* kUnsupportedFormatPrefix = "不支持的文件格式: ";

class ParserRouter {
 public:
  // Registers "epub", "txt", "md", "markdown" and "pdf", each with its own parser.
  ParserRouter();
  // The parser of the path's extension, or "无法识别文件扩展名" / "不支持的文件格式: ext".
  Result<Parser*> route(const std::filesystem::path& path) const;
  // Whether a parser is registered for the lower-cased extension (without the dot).
  bool supports(const std::string& extension) const;

 private:
  std::unordered_map<std::string, std::unique_ptr<Parser>> parsers_;
};

}  // namespace quillspire_lib::parser
