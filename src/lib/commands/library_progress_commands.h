// What the library page needs for every card's reading percentage, in one answer: each book's
// listed chapter count and its saved chapter, instead of two commands per book.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "base/app_handle.h"
#include "base/records_json.h"
#include "base/result.h"

namespace quillspire_lib::commands {

struct BookReadingState {
  int32_t book_id = 0;
  // The chapters get_book_details lists: 0 until the book is completed.
  int32_t chapter_count = 0;
  // The saved chapter of get_reading_progress; none without a saved position, or when it
  // does not read as a 32-bit index.
  std::optional<int32_t> chapter_index;
};

// Every book, newest first (the order of get_books).
Result<std::vector<BookReadingState>> get_library_progress(AppHandle& app);

}  // namespace quillspire_lib::commands

namespace quillspire_lib::json_decode {

template <>
struct RecordFields<commands::BookReadingState> {
  using R = commands::BookReadingState;
  static constexpr std::string_view name = "BookReadingState";
  static constexpr auto fields =
      std::make_tuple(Field<R, int32_t>{"book_id", &R::book_id},
                      Field<R, int32_t>{"chapter_count", &R::chapter_count},
                      Field<R, std::optional<int32_t>>{"chapter_index", &R::chapter_index});
};

}  // namespace quillspire_lib::json_decode
