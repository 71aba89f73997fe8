// The storing phase of a book task: every chapter of a parse result with its blocks, then the
// book's completed row. It is written in short steps, so other writers get their turns
// between them, and readers see the book only when the last step marks it "completed": a
// library holds a book whole or not at all.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "base/result.h"
#include "db/connection.h"
#include "parser/mod.h"

namespace quillspire_lib::async_import {

// What an EPUB package adds to the completed row.
struct BookMetadata {
  std::string title;
  std::string author;
  std::optional<std::string> cover_data_url;
  // What the package had that the row does not keep (a cover too large to keep).
  std::optional<std::string> warning;
};

// The import a store belongs to: its book's row, by id and by the path it was accepted with.
struct ImportedRow {
  int32_t book_id;
  std::string file_path;
};

enum class StoreOutcome {
  Completed,
  // The row no longer belonged to this import when the store ended (the book was removed,
  // or another program failed the import): nothing of the store is left.
  RowNotThisImports,
};

// Stores a book chapter by chapter as its parser hands the chapters on, in the same steps and
// rows as store_parsed_book: the first chapter first removes whatever chapters an earlier
// attempt left for the book, and `complete` marks the row "completed" in the last step. A
// store that does not complete (a failure of the parse, of a step, or the row no longer this
// import's) removes what it wrote, as store_parsed_book does, at `complete` or when it goes.
class BookWriter final : public parser::ChapterSink {
 public:
  // `before_first_write` runs once, just before the store's first step.
  BookWriter(db::Connection& conn, ImportedRow row,
             std::function<Result<void>()> before_first_write = {});
  ~BookWriter();
  BookWriter(const BookWriter&) = delete;
  BookWriter& operator=(const BookWriter&) = delete;

  Result<void> begin_chapter(const parser::ChapterData& chapter) override;
  Result<void> add_blocks(std::span<const parser::BlockData> blocks, irp::RunsText text) override;
  Result<void> pause() override;
  Result<StoreOutcome> complete(const parser::StreamedBook& book,
                                const std::optional<BookMetadata>& metadata);

 private:
  struct Steps;
  Result<void> start();
  Result<StoreOutcome> write_last_step(const parser::StreamedBook& book,
                                       const std::optional<BookMetadata>& metadata);
  void discard();

  db::Connection& conn_;
  ImportedRow row_;
  std::function<Result<void>()> before_first_write_;
  std::unique_ptr<Steps> steps_;  // while the store writes
  bool ended_ = false;            // completed, or what it wrote removed
};

// Replaces whatever chapters an earlier attempt left for the book, stores the result's
// chapters in parser order (blocks only for "irp" chapters) and marks the row "completed",
// in the same last step that checks the row is still this import's "parsing" row.
// A Markdown book's text arrives in its first chapter only and is stored there once; reading
// resolves it for the others (irp/markdown_text.h). An EPUB spine file's markup arrives in
// the first chapter made from it, and the later ones are stored as references to that one
// (irp/shared_markup.h). On a failure, or when the row is not this import's, the chapters
// this store wrote are removed again and the row is left as it is.
Result<StoreOutcome> store_parsed_book(db::Connection& conn, const ImportedRow& row,
                                       const parser::ParseResult& result,
                                       const std::optional<BookMetadata>& metadata);

// Removes every chapter of the book with its blocks, in short steps: what a failed or
// interrupted store left behind.
Result<void> discard_book_rows(db::Connection& conn, int32_t book_id);

// A row id from the database as a 32-bit id; a value beyond that range is an error, never
// wrapped. `what` names the row for the error text.
Result<int32_t> narrow_row_id(int64_t id, const char* what);

}  // namespace quillspire_lib::async_import
