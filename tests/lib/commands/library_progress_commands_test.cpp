// get_library_progress answers, for every book at once, what get_book_details and
// get_reading_progress answer one book at a time: the listed chapter count and the saved chapter.
#include <gtest/gtest.h>

#include "lib/commands/seeded_library.h"

namespace {

using quillspire_lib::Json;
using quillspire_test::SeededLibrary;

TEST(GetLibraryProgress, AnEmptyLibraryAnswersAnEmptyList) {
  SeededLibrary lib;
  EXPECT_EQ(lib.call("get_library_progress"), Json::parse(R"({"ok":[]})"));
}

TEST(GetLibraryProgress, AgreesWithTheTwoCommandsPerBook) {
  struct Case {
    const char* status;
    int chapters;
    const char* saved_index;  // SQL value, nullptr for no saved position
  };
  const Case cases[] = {
      {"completed", 8, "0"},
      {"completed", 8, "7"},
      {"completed", 3, "5"},
      {"completed", 4, nullptr},
      {"completed", 0, "2"},
      // Chapters of a book that is not completed are not listed yet.
      {"parsing", 3, "1"},
      {"pending", 0, "0"},
      {"failed: 读取文件失败: x", 2, "1"},
      {"completed", 10, "-3"},
      // A position that is no 32-bit index: get_reading_progress fails, so no position.
      {"completed", 10, "4294967296"},
      {"completed", 10, "'two'"},
  };
  SeededLibrary lib;
  int id = 0;
  for (const auto& c : cases) {
    ++id;
    const std::string book = std::to_string(id);
    lib.exec("INSERT INTO books (id, title, author, file_path, parse_status) VALUES (" + book +
             ", 'B', 'A', '/b/" + book + "', '" + c.status + "')");
    for (int i = 0; i < c.chapters; ++i) {
      lib.exec("INSERT INTO chapters (book_id, title, chapter_index) VALUES (" + book + ", 'c', " +
               std::to_string(i) + ")");
    }
    if (c.saved_index) {
      lib.exec("INSERT INTO reading_progress (book_id, chapter_index) VALUES (" + book + ", " +
               c.saved_index + ")");
    }
  }
  const Json answer = lib.call("get_library_progress");
  ASSERT_TRUE(answer.contains("ok")) << answer;
  const Json& states = answer["ok"];
  ASSERT_EQ(states.size(), std::size(cases));
  for (std::size_t i = 0; i < states.size(); ++i) {
    const int book_id = static_cast<int>(std::size(cases) - i);  // newest first, as get_books
    const Json& state = states[i];
    EXPECT_EQ(state["book_id"], book_id);
    const Json details = lib.call("get_book_details", {{"id", book_id}});
    EXPECT_EQ(state["chapter_count"], details["ok"].size()) << book_id;
    const Json saved = lib.call("get_reading_progress", {{"bookId", book_id}});
    const Json expected =
        saved.contains("ok") && !saved["ok"].is_null() ? saved["ok"]["chapter_index"] : Json();
    EXPECT_EQ(state["chapter_index"], expected) << book_id << " " << saved;
  }
}

}  // namespace
