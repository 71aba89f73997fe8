// The storing phase of a book task: every chapter of a parse result with its blocks, then the
// book's completed row. It is written in short steps, so other writers get their turns
// between them, and readers see the book only when the last step marks it "completed": a
// library holds a book whole or not at all.
#pragma once

#include <cstdint>
#include <optional>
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
};

// Replaces whatever chapters an earlier attempt left for the book, stores the result's
// chapters in parser order (blocks only for "irp" chapters) and marks the row "completed".
// A Markdown book's text arrives in its first chapter only and is stored there once; reading
// resolves it for the others (irp/markdown_text.h). An EPUB spine file's markup arrives in
// the first chapter made from it, and the later ones are stored as references to that one
// (irp/shared_markup.h). On a failure the chapters stored so far are removed again and the
// row is left as it was.
Result<void> store_parsed_book(db::Connection& conn, int32_t book_id,
                               const parser::ParseResult& result,
                               const std::optional<BookMetadata>& metadata);

// Removes every chapter of the book with its blocks, in short steps: what a failed or
// interrupted store left behind.
Result<void> discard_book_rows(db::Connection& conn, int32_t book_id);

// A row id from the database as a 32-bit id; a value beyond that range is an error, never
// wrapped. `what` names the row for the error text.
Result<int32_t> narrow_row_id(int64_t id, const char* what);

}  // namespace quillspire_lib::async_import
