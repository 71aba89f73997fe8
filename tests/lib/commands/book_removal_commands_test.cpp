// Book removal through the harness: what goes with a book, what a refused removal keeps.
#include <gtest/gtest.h>

#include <fstream>

#include "lib/commands/seeded_library.h"

namespace {

using quillspire_lib::Json;
using quillspire_test::SeededLibrary;
namespace fs = std::filesystem;

// Each test starts from two completed books, 1 and 2, each with one chapter, one block, one
// reading position and one image file under assets/<id>/img, so a removal of book 1 can be checked
// against book 2 left as it was.
class RemoveBook : public testing::Test {
 protected:
  void SetUp() override {
    // Chapter ids are ten times the book id (10 and 20), which count relies on to find a book's
    // blocks.
    lib_.exec(
        "INSERT INTO books (id, title, author, file_path, parse_status) VALUES "
        "(1, 'a', 'x', '/a', 'completed'), (2, 'b', 'x', '/b', 'completed');"
        "INSERT INTO chapters (id, book_id, title, chapter_index) VALUES (10, 1, 'c', 0), "
        "(20, 2, 'c', 0);"
        "INSERT INTO blocks (chapter_id, block_index, block_type, runs_json) VALUES "
        "(10, 0, 'paragraph', '[]'), (20, 0, 'paragraph', '[]');"
        "INSERT INTO reading_progress (book_id, chapter_index) VALUES (1, 0), (2, 0);");
    for (const char* id : {"1", "2"}) {
      // create_directories also makes the assets directory itself on the first pass.
      fs::create_directories(assets() / id / "img");
      std::ofstream(assets() / id / "img" / "a.png") << "png";
    }
  }

  fs::path assets() const { return lib_.data_dir() / "assets"; }
  // Blocks carry no book id, so for "blocks" the key becomes the chapter id book*10; e.g.
  // count("blocks", 2) queries chapter_id = 20. The count is answered as text, as scalar gives it.
  std::string count(const std::string& table, int book) {
    const std::string column = table == "blocks" ? "chapter_id" : "book_id";
    const int key = table == "blocks" ? book * 10 : book;
    return lib_.scalar("SELECT COUNT(*) FROM " + table + " WHERE " + column + " = " +
                       std::to_string(key));
  }

  SeededLibrary lib_;
};

TEST_F(RemoveBook, RemovesChaptersBlocksProgressAndAssets) {
  // A successful removal answers ok with null.
  EXPECT_EQ(lib_.call("remove_book", {{"id", 1}}), Json::parse(R"({"ok":null})"));
  for (const char* table : {"chapters", "blocks", "reading_progress"}) {
    EXPECT_EQ(count(table, 1), "0") << table;
    EXPECT_EQ(count(table, 2), "1") << table;
  }
  // group_concat lists the ids left: only book 2.
  EXPECT_EQ(lib_.scalar("SELECT group_concat(id) FROM books"), "2");
  // The whole asset directory of book 1 goes, not only its image.
  EXPECT_FALSE(fs::exists(assets() / "1"));
  EXPECT_TRUE(fs::exists(assets() / "2" / "img" / "a.png"));
}

TEST_F(RemoveBook, BookWithNotesIsRefusedAndKeepsItsFiles) {
  // Book 1 has a live note; book 2's note is trashed through deleted_at, yet both removals are
  // refused on the foreign key, so a trashed note still holds its book.
  lib_.exec(
      "INSERT INTO notes (title, book_id) VALUES ('live', 1);"
      "INSERT INTO notes (title, book_id, deleted_at) VALUES ('trashed', 2, datetime('now'));");
  // batch runs the commands in order, so get_books sees the library after both refusals.
  const auto answers = lib_.batch(
      {{"remove_book", {{"id", 1}}}, {"remove_book", {{"id", 2}}}, {"get_books", Json::object()}});
  EXPECT_EQ(answers[0], Json::parse(R"({"error":"FOREIGN KEY constraint failed"})"));
  EXPECT_EQ(answers[1], Json::parse(R"({"error":"FOREIGN KEY constraint failed"})"));
  EXPECT_EQ(answers[2]["ok"].size(), 2u);
  for (int book : {1, 2}) {
    EXPECT_EQ(count("chapters", book), "1");
    EXPECT_EQ(count("reading_progress", book), "1");
    // A refused removal also leaves the book's image on disk.
    EXPECT_TRUE(fs::exists(assets() / std::to_string(book) / "img" / "a.png")) << book;
  }
}

TEST_F(RemoveBook, AssetDirectoryThatCannotBeRemovedKeepsTheBook) {
  // A plain file where the book's directory should be cannot be removed as a directory.
  fs::remove_all(assets() / "1");
  // With assets/1 a regular file, the removal answers an error and book 1's rows stay, so a
  // failure on the files leaves the database as it was.
  std::ofstream(assets() / "1") << "not a directory";
  const Json answer = lib_.call("remove_book", {{"id", 1}});
  ASSERT_TRUE(answer.contains("error")) << answer;
  EXPECT_EQ(count("chapters", 1), "1");
  EXPECT_EQ(lib_.scalar("SELECT COUNT(*) FROM books"), "2");
}

TEST_F(RemoveBook, UnknownIdAnswersNullAndChangesNothing) {
  // An id that no book has is not an error: it answers null and touches no files.
  EXPECT_EQ(lib_.call("remove_book", {{"id", 77}}), Json::parse(R"({"ok":null})"));
  EXPECT_EQ(lib_.scalar("SELECT COUNT(*) FROM books"), "2");
  EXPECT_TRUE(fs::exists(assets() / "1"));
}

TEST(CleanupOrphanedAssets, CountsTheDirectoriesRemoved) {
  SeededLibrary lib;
  // Before any asset directory exists the answer is 0.
  EXPECT_EQ(lib.call("cleanup_orphaned_assets"), Json::parse(R"({"ok":0})"));
  lib.exec("INSERT INTO books (id, title, file_path) VALUES (3, 'a', '/a'), (7, 'b', '/b');");
  // The answer counts two removals among these five names: "12" names no book and goes, while
  // "007" stays although book 7 exists.
  for (const char* name : {"12", "007", "-5", "+3", "notes"}) {
    fs::create_directories(lib.data_dir() / "assets" / name);
  }
  EXPECT_EQ(lib.call("cleanup_orphaned_assets"), Json::parse(R"({"ok":2})"));
  EXPECT_FALSE(fs::exists(lib.data_dir() / "assets" / "12"));
  EXPECT_TRUE(fs::exists(lib.data_dir() / "assets" / "007"));
}

}  // namespace
