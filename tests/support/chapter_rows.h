// Chapter and block rows written and read one at a time, for tests that set up or inspect a
// book's chapters without a book store: each goes through the chapter store's own writer and
// reader, so the rows are those an import writes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"
#include "db/connection.h"
#include "irp/model.h"

namespace quillspire_test {

// An absent raw_html or heading_level is stored as NULL (the column default does not apply).
quillspire_lib::Result<int64_t> create_chapter_with_html_and_level(
    quillspire_lib::db::Connection& conn, int32_t book_id, const std::string& title,
    int32_t chapter_index, const std::string& confidence_level,
    const std::optional<std::string>& raw_html, const std::string& render_mode,
    std::optional<int32_t> heading_level);

// A chapter with raw_html NULL that shows the markup of its book's chapter at
// `markup_chapter_index`.
quillspire_lib::Result<int64_t> create_chapter_sharing_markup(
    quillspire_lib::db::Connection& conn, int32_t book_id, const std::string& title,
    int32_t chapter_index, const std::string& confidence_level, const std::string& render_mode,
    std::optional<int32_t> heading_level, int32_t markup_chapter_index);

// Stores the runs in the runs_json form.
quillspire_lib::Result<int64_t> create_block(quillspire_lib::db::Connection& conn,
                                             int32_t chapter_id, int32_t block_index,
                                             const std::string& block_type,
                                             const std::vector<quillspire_lib::irp::TextRun>& runs);

// The book's whole chapter rows, ordered by chapter_index; fails on the first unreadable row.
quillspire_lib::Result<std::vector<quillspire_lib::irp::Chapter>> get_chapters_by_book(
    quillspire_lib::db::Connection& conn, int32_t book_id);

}  // namespace quillspire_test
