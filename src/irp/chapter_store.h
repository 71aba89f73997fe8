// Writing and reading chapters and blocks on an open connection. None of these functions
// opens or closes a connection; each returns the new row id, the rows read or the database
// error (a list reader fails as a whole on its first unreadable row). A book's store writes
// through one ChapterWriter, whose two inserts are prepared once for the whole book.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/result.h"
#include "db/connection.h"
#include "irp/model.h"

namespace quillspire_lib::irp {

// A chapter row to insert. An absent raw_html, heading_level or markup_chapter_index is
// stored as NULL (the column default does not apply).
struct ChapterRow {
  int32_t book_id = 0;
  std::string title;
  int32_t chapter_index = 0;
  std::string confidence_level;
  std::optional<std::string> raw_html;
  std::string render_mode;
  std::optional<int32_t> heading_level;
  std::optional<int32_t> markup_chapter_index;
};

// Held blocks are inserted once they hold this many bytes of text, whatever their number, so
// that no insert of them takes long: a block this large is inserted as it comes.
inline constexpr std::size_t kMaxHeldBlockBytes = 256 * 1024;

// The chapter and block inserts, prepared once and run for every row of a book. Each insert
// returns the new row id or the database error.
class ChapterWriter {
 public:
  static Result<ChapterWriter> prepare(db::Connection& conn);

  Result<int64_t> create_chapter(const ChapterRow& row);
  // Stores the runs in the runs_json form.
  Result<int64_t> create_block(int32_t chapter_id, int32_t block_index,
                               const std::string& block_type, const std::vector<TextRun>& runs);
  // For blocks whose ids nobody asks for: they are held and inserted many rows to a statement
  // (SQLite's work per statement is a large part of a short row's), in the order given, with
  // the same rows and errors as create_block; a runs text that cannot be written fails here.
  // Each block names its own chapter, so a chapter's blocks may wait until after the next
  // chapter's row. `flush_blocks` inserts the held ones; call it before the last commit.
  Result<void> add_block(int32_t chapter_id, int32_t block_index, const std::string& block_type,
                         const std::vector<TextRun>& runs, RunsText text = RunsText::Unchecked);
  Result<void> flush_blocks();

 private:
  struct HeldBlock {
    int32_t chapter_id;
    int32_t block_index;
    std::string block_type;
    std::string runs_json;
  };
  ChapterWriter(db::Connection& conn, db::Statement chapter, db::Statement block,
                db::Statement blocks)
      : conn_(&conn),
        chapter_(std::move(chapter)),
        block_(std::move(block)),
        blocks_(std::move(blocks)) {}
  Result<int64_t> insert_held(db::Statement& statement, std::size_t first, std::size_t count);
  // The bytes of runs text the held blocks hold, which held_bytes_ keeps as they come.
  std::size_t counted_held_bytes() const;

  db::Connection* conn_;
  db::Statement chapter_;
  db::Statement block_;
  db::Statement blocks_;  // kBlocksPerInsert rows at once
  std::vector<HeldBlock> held_;
  std::size_t held_bytes_ = 0;  // of runs text in held_
};

Result<Chapter> get_chapter_by_id(db::Connection& conn, int32_t chapter_id);
// A chapter as its book's chapter list shows it.
struct ChapterListing {
  int32_t id = 0;
  std::string title;
  std::optional<int32_t> heading_level;
};

// A book's chapters' ids, titles and heading levels, ordered by chapter_index (then id), read
// as get_chapter_by_id reads them, from the index idx_chapters_list alone: no chapter's markup
// is read.
Result<std::vector<ChapterListing>> get_chapter_list(db::Connection& conn, int32_t book_id);
// Ordered by block_index, with the runs parsed.
Result<std::vector<Block>> get_blocks_by_chapter(db::Connection& conn, int32_t chapter_id);

}  // namespace quillspire_lib::irp
