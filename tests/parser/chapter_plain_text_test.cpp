// get_chapter_plain_text over a real library database and EPUB files written by the tests.
#include "parser/chapter_plain_text.h"

#include <gtest/gtest.h>

#include <fstream>

#include "db/paths.h"
#include "parser/epub/epub_fixture.h"
#include "support/test_support.h"

namespace quillspire_test {
namespace {

using namespace quillspire_lib;

class ChapterPlainText : public testing::Test {
 protected:
  // Adds a books row whose file_path is `file_path` (an SQL expression) and gives its id.
  int32_t add_book(const db::Value& bound, const std::string& file_path = "?1") {
    auto connection = open_library(test_app_.app());
    EXPECT_TRUE(connection) << connection.error();
    auto inserted = db::execute_with(
        *connection,
        "INSERT INTO books (title, author, file_path) VALUES ('t', 'a', " + file_path + ")",
        {bound});
    EXPECT_TRUE(inserted) << inserted.error();
    return static_cast<int32_t>(connection->last_insert_rowid());
  }

  // A book whose spine holds one document per body, each an XHTML file with that body.
  int32_t add_epub(const std::vector<std::string>& files) {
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
    return add_book(db::Value::of(path.string()));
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

TEST_F(ChapterPlainText, AddressesTheChapterByItsSpinePosition) {
  const int32_t book = add_epub({"<p>first</p>", "<p>second</p>"});
  EXPECT_EQ(text(book, 1).value(), "second");
  auto past_end = text(book, 2);
  ASSERT_FALSE(past_end);
  EXPECT_EQ(past_end.error(), "无法设置章节 2");
}

TEST_F(ChapterPlainText, FailuresGiveTheirOwnTexts) {
  const fs::path txt = dir_.path() / "notes.txt";
  std::ofstream(txt) << "plain text book";
  const int32_t txt_book = add_book(db::Value::of(txt.string()));
  const int32_t latin1 = add_epub({"<p>caf\xE9</p>"});
  const int32_t blob_path = add_book(db::Value::of("/tmp/x.epub"), "CAST(?1 AS BLOB)");
  const int32_t nul_path = add_book(db::Value::of(std::string("/tmp/a\0b.epub", 14)));

  const std::vector<std::pair<int32_t, std::string>> cases = {
      {txt_book, "无法打开 EPUB 文件: 不是 ZIP 文件"},
      {latin1, "无法获取章节内容"},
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
