// get_chapter_plain_text over a real library database, with EPUB files written by the tests and
// their chapters stored as the import stores them.
#include "parser/chapter_plain_text.h"

#include <gtest/gtest.h>

#include <fstream>

#include "db/paths.h"
#include "irp/chapter_store.h"
#include "irp/shared_markup.h"
#include "parser/epub/epub_fixture.h"
#include "support/chapter_rows.h"
#include "support/test_support.h"

namespace quillspire_test {
namespace {

using namespace quillspire_lib;

class ChapterPlainText : public testing::Test {
 protected:
  db::Connection library() {
    auto connection = open_library(test_app_.app());
    EXPECT_TRUE(connection) << connection.error();
    return std::move(connection).value();
  }

  // Adds a books row whose file_path is `file_path` (an SQL expression) and gives its id.
  int32_t add_book(const db::Value& bound, const std::string& file_path = "?1",
                   const std::string& status = "completed") {
    auto connection = library();
    auto inserted = db::execute_with(connection,
                                     "INSERT INTO books (title, author, file_path, parse_status) "
                                     "VALUES ('t', 'a', " +
                                         file_path + ", '" + status + "')",
                                     {bound});
    EXPECT_TRUE(inserted) << inserted.error();
    return static_cast<int32_t>(connection.last_insert_rowid());
  }

  // An EPUB file whose spine holds these documents, with no table of contents.
  fs::path write_book(const std::vector<std::string>& files) {
    const fs::path path = dir_.path() / ("book" + std::to_string(++books_) + ".epub");
    PackageDocument package;
    std::vector<ZipEntry> entries;
    for (std::size_t i = 0; i < files.size(); ++i) {
      const std::string id = "c" + std::to_string(i);
      package.manifest.push_back({id, id + ".xhtml"});
      package.spine.push_back(id);
      entries.push_back({"OEBPS/" + id + ".xhtml", files[i]});
    }
    write_epub(path, "OEBPS/content.opf", package, entries);
    return path;
  }

  // A chapter of `book` at `index` showing `markup` (or, with none, nothing of its own).
  void add_chapter(int32_t book, int32_t index, const std::optional<std::string>& markup) {
    auto connection = library();
    auto added = quillspire_test::create_chapter_with_html_and_level(
        connection, book, "c", index, "explicit", markup, "html", std::nullopt);
    ASSERT_TRUE(added) << added.error();
  }

  // A completed book of such a file, one chapter per document, stored as the import stores a
  // book without a table of contents.
  int32_t add_epub(const std::vector<std::string>& files) {
    const int32_t book = add_book(db::Value::of(write_book(files).string()));
    for (std::size_t i = 0; i < files.size(); ++i) {
      add_chapter(book, static_cast<int32_t>(i), files[i]);
    }
    return book;
  }

  Result<std::string> text(int32_t book_id, uint64_t index) {
    return get_chapter_plain_text(test_app_.app(), book_id, index);
  }

  TestApp test_app_;
  TempDir dir_;
  int books_ = 0;
};

TEST_F(ChapterPlainText, TagsBecomeSpacesSixEntitiesAreDecodedAndSpaceCollapses) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"<p>Hello</p><p>World</p>", "Hello World"},
      {"a&amp;lt;b", "a<b"},
      {"&#8217; &nbsp;x&quot;&#39;&gt;", "&#8217; x\"'>"},
      {"a < b <i>c</i>", "a c"},
      {"x < y", "x < y"},
      {"<>a<b>", "<>a"},
      {"  <p>\t</p>\n\u3000 <br/> ", ""},
      {"one\u3000\u00A0two\r\n\tthree", "one two three"},
      {"<html><head><title>Head</title><style>p{}</style></head>"
       "<body><script>var x;</script><p>Body</p></body></html>",
       "Head p{} var x; Body"},
  };
  for (const auto& [body, expected] : cases) {
    const int32_t book = add_epub({body});
    auto got = text(book, 0);
    ASSERT_TRUE(got) << got.error();
    EXPECT_EQ(*got, expected) << body;
  }
}

// The chapter is the one at that place of the chapter list the reader chose from, whatever
// spine files it shows: three chapters over two files, the first file's shown by two of them
// (a section entry stores a reference to the other's markup).
TEST_F(ChapterPlainText, AddressesTheChapterByItsPlaceInTheChapterList) {
  const int32_t book =
      add_book(db::Value::of(write_book({"<p>first</p>", "<p>second</p>"}).string()));
  add_chapter(book, 0, "<p>first</p><div><p>joined</p></div>");
  {
    auto connection = library();
    auto shared = quillspire_test::create_chapter_sharing_markup(
        connection, book, "c#s", 1, "explicit", "html", std::nullopt, 0);
    ASSERT_TRUE(shared) << shared.error();
  }
  add_chapter(book, 2, "<p>second</p>");

  const std::vector<std::pair<uint64_t, std::string>> cases = {
      {0, "first joined"}, {1, "first joined"}, {2, "second"}};
  for (const auto& [index, expected] : cases) {
    auto got = text(book, index);
    ASSERT_TRUE(got) << index << ": " << got.error();
    EXPECT_EQ(*got, expected) << index;
  }
  for (const uint64_t past_end : {uint64_t{3}, uint64_t{1} << 63, ~uint64_t{0}}) {
    auto got = text(book, past_end);
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error(), "无法设置章节 " + std::to_string(past_end));
  }
}

TEST_F(ChapterPlainText, FailuresGiveTheirOwnTexts) {
  const fs::path txt = dir_.path() / "notes.txt";
  std::ofstream(txt) << "plain text book";
  const int32_t txt_book = add_book(db::Value::of(txt.string()));
  // A book being imported lists no chapter yet.
  const int32_t importing =
      add_book(db::Value::of(write_book({"<p>x</p>"}).string()), "?1", "parsing");
  add_chapter(importing, 0, "<p>x</p>");
  const int32_t no_markup = add_book(db::Value::of(write_book({"<p>x</p>"}).string()));
  add_chapter(no_markup, 0, std::nullopt);
  const int32_t gone = add_epub({"<p>x</p>"});
  fs::remove(dir_.path() / ("book" + std::to_string(books_) + ".epub"));
  const int32_t blob_path = add_book(db::Value::of("/tmp/x.epub"), "CAST(?1 AS BLOB)");
  const int32_t nul_path = add_book(db::Value::of(std::string("/tmp/a\0b.epub", 14)));

  const std::vector<std::pair<int32_t, std::string>> cases = {
      {txt_book, "无法打开 EPUB 文件: 不是 ZIP 文件"},
      {importing, "无法设置章节 0"},
      {no_markup, "无法获取章节内容"},
      {gone, "无法打开 EPUB 文件: 文件不存在"},
      {blob_path, "找不到书籍"},
      {nul_path, "EPUB 文件路径包含空字符"},
      {9999, "找不到书籍"},
  };
  for (const auto& [book, message] : cases) {
    auto got = text(book, 0);
    ASSERT_FALSE(got) << book;
    EXPECT_EQ(got.error(), message);
  }
}

TEST_F(ChapterPlainText, ManyUnclosedAngleBracketsStayLinear) {
  // Each '<' with no '>' after it would cost a scan to the end of the text.
  const std::string body = "<p>x</p>" + std::string(4 << 20, '<');
  const int32_t book = add_epub({body});
  auto got = text(book, 0);
  ASSERT_TRUE(got) << got.error();
  EXPECT_EQ(*got, "x " + std::string(4 << 20, '<'));
}

}  // namespace
}  // namespace quillspire_test
