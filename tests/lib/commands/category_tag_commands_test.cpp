// Categories and tags: the listing orders, tag creation, the readable tag dump and the
// repair of the built-in categories.
#include "lib/commands/library_fixture.h"

namespace quillspire_test {
namespace {

using quillspire_lib::Json;
using quillspire_lib::OJson;

class CategoryTagTest : public LibraryTest {
 protected:
  // Collects the name of each row in order, so a test can compare listing order alone.
  std::vector<std::string> names(const OJson& rows) {
    std::vector<std::string> out;
    for (const auto& row : rows) out.push_back(row["name"].get<std::string>());
    return out;
  }
};

TEST_F(CategoryTagTest, NewLibraryHasTheFourBuiltInCategoriesAndNoTags) {
  // A fresh library has the built-in categories with ids 1 to 4, in id order, each with its color.
  EXPECT_EQ(ok("get_categories"), OJson::parse(R"([{"id":1,"name":"概念","color":"#3B82F6"},
      {"id":2,"name":"观点","color":"#10B981"},{"id":3,"name":"疑问","color":"#F59E0B"},
      {"id":4,"name":"行动","color":"#EF4444"}])"));
  EXPECT_EQ(ok("get_tags"), OJson::array());
}

TEST_F(CategoryTagTest, TagsAreCreatedAsGivenAndListedInByteOrder) {
  EXPECT_EQ(ok("create_tag", {{"name", "b"}, {"color", "#123456"}}),
            OJson::parse(R"({"id":1,"name":"b","color":"#123456"})"));
  // A null color is stored and answered as null.
  EXPECT_EQ(ok("create_tag", {{"name", "B"}, {"color", nullptr}}),
            OJson::parse(R"({"id":2,"name":"B","color":null})"));
  ok("create_tag", {{"name", "标签"}});
  ok("create_tag", {{"name", "a"}});
  // An empty name is accepted as a tag.
  ok("create_tag", {{"name", ""}});
  // Names sort by byte: "" first, then "B" (0x42) before "a" and "b", then "标签", whose first UTF-8
  // byte is above ASCII.
  EXPECT_EQ(names(ok("get_tags")), (std::vector<std::string>{"", "B", "a", "b", "标签"}));
  // A repeated name fails with the message prefix followed by the database's text, and adds
  // nothing: the count stays 5.
  EXPECT_EQ(error("create_tag", {{"name", "b"}}),
            "创建标签失败: UNIQUE constraint failed: tags.name");
  EXPECT_EQ(count("SELECT COUNT(*) FROM tags"), 5);
}

TEST_F(CategoryTagTest, DebugListingShowsEveryTagReadably) {
  // With no tags only the header line is answered.
  EXPECT_EQ(ok("debug_get_all_tags"), "All tags in database:\n");
  exec(
      "INSERT INTO tags (id, name, color) VALUES (3, 'N', '#EF4444'), (7, 'M', NULL), "
      "(9, '书 \"x\"', 'a\\b' || char(9) || char(10) || char(13) || char(0) || char(127) || "
      "char(8203) || '红')");
  EXPECT_EQ(ok("debug_get_all_tags"),
            "All tags in database:\n"
            "1. ID: 3, Name: N, Color: Some(\"#EF4444\")\n"
            "2. ID: 7, Name: M, Color: None\n"
            "3. ID: 9, Name: 书 \"x\", Color: Some(\"a\\\\b\\t\\n\\r\\u{0}\\u{7f}\\u{200b}红\")\n");
}

TEST_F(CategoryTagTest, CleanupRemovesCategoriesThatDuplicateBuiltInNames) {
  // Even a fresh library reports all four built-ins updated and none deleted.
  EXPECT_EQ(ok("cleanup_duplicate_categories"), "Updated 4 categories and deleted 0 duplicates");
  // Categories 5 and 7 are the two deleted; 6, whose name has a trailing space, is kept and listed
  // after the built-ins.
  exec("INSERT INTO categories (id, name) VALUES (5, 'Concept'), (6, '观点 '), (7, 'Action')");
  EXPECT_EQ(ok("cleanup_duplicate_categories"), "Updated 4 categories and deleted 2 duplicates");
  EXPECT_EQ(names(ok("get_categories")),
            (std::vector<std::string>{"概念", "观点", "疑问", "行动", "观点 "}));
}

TEST_F(CategoryTagTest, CleanupStopsWhenARenameWouldDuplicateAName) {
  // Once category 1 is renamed, the next open inserts "概念" again under id 5.
  exec("UPDATE categories SET name = 'Concept' WHERE id = 1");
  exec("INSERT INTO categories (id, name) VALUES (6, 'Action')");
  // The failed cleanup leaves category 1 named 'Concept' and both rows 5 and 6 in place.
  EXPECT_EQ(error("cleanup_duplicate_categories"), "UNIQUE constraint failed: categories.name");
  EXPECT_EQ(text("SELECT name FROM categories WHERE id = 1"), "Concept");
  EXPECT_EQ(count("SELECT COUNT(*) FROM categories WHERE id > 4"), 2);
}

TEST_F(CategoryTagTest, CleanupCannotRemoveACategoryThatANoteUses) {
  exec("INSERT INTO categories (id, name) VALUES (6, 'Opinion')");
  add_note("uses 6", {{"category_id", 6}});
  // A note using category 6 makes its deletion fail on the foreign key, so the category stays.
  EXPECT_EQ(error("cleanup_duplicate_categories"), "FOREIGN KEY constraint failed");
  EXPECT_EQ(count("SELECT COUNT(*) FROM categories WHERE id = 6"), 1);
}

}  // namespace
}  // namespace quillspire_test
