// The real-world book files of tests/fixtures/books (or of the folder QUILLSPIRE_CORPUS names):
// each parses into the chapters a reader sees, or fails with the message for a PDF without text.
#include <gtest/gtest.h>

#include <algorithm>

#include "parser/epub/epub_body.h"
#include "parser/epub/epub_package.h"
#include "parser/mod.h"
#include "parser/parser_fixtures.h"
#include "parser/pdf_parser.h"
#include "support/test_support.h"

namespace quillspire_lib::parser {
namespace {

// A book of the corpus; a test fails when it is not there.
std::filesystem::path corpus_book(const std::string& file) {
  // The path is returned even when the file is missing: EXPECT_TRUE marks the test failed but lets
  // the caller go on, so the parse that follows reports the missing book as well.
  const auto path = quillspire_test::corpus_dir() / file;
  EXPECT_TRUE(std::filesystem::exists(path)) << path;
  return path;
}

TEST(Corpus, EveryBookParsesIntoChaptersOrIsExplained) {
  // Each case gives the chapter count and the first three titles; a repeated title shows two
  // chapters under one heading, such as two table-of-contents entries that point into the same
  // file.
  const struct {
    std::string file;
    std::size_t chapters;
    std::vector<std::string> first_titles;
  } cases[] = {
      {"txt_en_pride-and-prejudice.txt", 61, {"Chapter 1", "Chapter 2", "Chapter 3"}},
      {"txt_zh_lunyu_utf16le_bom_crlf.txt",
       20,
       {"第一章 学而篇", "第二章 为政篇", "第三章 八佾篇"}},
      {"txt_zh_maint-guide_gbk.txt",
       3,
       {"1. 修复上游 Bug：debian/patches/fix-gentoo-target.patch",
        "2. Debian 特有的打包时修改：debian/patches/install.patch",
        "# watch control file for uscan version=3 http://sf.net/gentoo/gentoo-(.+)\\.tar\\.gz "
        "debian uupdate"}},
      {"pdf_developers-reference.pdf",
       53,
       {"Chapter 1. Scope of This Document", "Chapter 2. Applying to Become a Member",
        "Chapter 2. Applying to Become a Member"}},
      {"md_zh_chinese-poetry-README.md", 12, {"chinese-poetry", "安装", "使用"}},
      {"epub2_pandoc_emma_cover.epub", 59, {"Emma", "VOLUME I", "CHAPTER I"}},
      // Every table-of-contents entry is a chapter, sections of one file included.
      {"epub3_debian-policy.epub",
       372,
       {"Debian Policy Manual", "About this manual", "About this manual"}},
      {"epub3_pandoc_pride-and-prejudice_cover.epub",
       62,
       {"Pride and Prejudice", "Chapter 1", "Chapter 2"}},
  };
  // One router picks the parser for every file; a default-constructed connection is handed to
  // parse, and only the returned result is checked.
  ParserRouter router;
  db::Connection connection;
  for (const auto& c : cases) {
    const auto path = corpus_book(c.file);
    // route() is dereferenced directly, so the case list holds only file types the router accepts.
    auto result = (*router.route(path))->parse(path, 1, connection);
    ASSERT_TRUE(result) << c.file << ": " << result.error();
    const auto titles = quillspire_test::chapter_titles(*result);
    EXPECT_EQ(titles.size(), c.chapters) << c.file;
    EXPECT_EQ(std::vector<std::string>(titles.begin(), titles.begin() + 3), c.first_titles)
        << c.file;
    // Blocks kept in the chapters are summed and compared with total_blocks, so a block counted
    // but not kept, or kept but not counted, fails the case.
    std::size_t blocks = 0;
    for (const auto& chapter : result->chapters) {
      blocks += chapter.blocks.size();
      for (const auto& block : chapter.blocks) {
        // U+FFFD in a block's first run means the text decoding replaced bytes it could not read;
        // at(0) throws, and so fails the test, on a block with no runs.
        EXPECT_EQ(block.runs.at(0).text.find("\uFFFD"), std::string::npos) << c.file;
      }
    }
    EXPECT_EQ(blocks, result->total_blocks) << c.file << ": no block is lost";
  }

  // An image-only PDF has no text layer, so its parse must fail with kPdfNoTextMessage instead of
  // giving empty chapters.
  const auto scan = corpus_book("pdf_scan_imageonly_zh_maint-guide.pdf");
  auto result = (*router.route(scan))->parse(scan, 1, connection);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), kPdfNoTextMessage);
}

// Every spine file that holds text is shown by a chapter: its body stands in the markup of
// one of them (the Debian policy's index, which no entry names, with the last chapter).
TEST(Corpus, EveryEpubSpineFileWithTextIsShownByAChapter) {
  const auto corpus = quillspire_test::corpus_dir();
  // Asserted first because directory_iterator throws on a folder that does not exist.
  ASSERT_TRUE(std::filesystem::is_directory(corpus)) << corpus;
  ParserRouter router;
  db::Connection connection;
  // Every .epub in the folder is checked, so a book added to the corpus is covered without a new
  // case.
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    if (entry.path().extension() != ".epub") continue;
    const auto path = entry.path();
    // The parser's warnings are caught and thrown away so they do not clutter the test output.
    testing::internal::CaptureStderr();
    auto result = (*router.route(path))->parse(path, 1, connection);
    testing::internal::GetCapturedStderr();
    ASSERT_TRUE(result) << path << ": " << result.error();
    // The package is opened apart from the parser, so the spine is walked independently of the
    // chapter list it produced.
    auto package = EpubPackage::open(path);
    ASSERT_TRUE(package) << package.error();
    for (std::size_t position = 0; position < package->spine().size(); ++position) {
      auto markup = package->spine_item_text(position);
      // spine_item_text gives a result holding an optional; both the read and the value must be
      // there.
      ASSERT_TRUE(markup && *markup) << path << " " << position;
      const SpineItemBody body = inspect_body(**markup);
      // Files with no text, or with no opening body tag to cut at, are not required to appear.
      if (!body.has_text || !body.open) continue;
      // The content runs from just past the '>' of the opening body tag to the closing tag, or to
      // the end of the markup when there is none.
      const std::size_t start = *body.open_end + 1;
      const std::size_t end = body.close.value_or((*markup)->size());
      const std::string content = (*markup)->substr(start, end - start);
      // A file counts as shown when some chapter's raw_html holds its body content verbatim;
      // chapters that only refer to another's markup have no raw_html and are passed over.
      const bool shown = std::any_of(
          result->chapters.begin(), result->chapters.end(), [&](const ChapterData& chapter) {
            return chapter.raw_html && chapter.raw_html->find(content) != std::string::npos;
          });
      EXPECT_TRUE(shown) << path.filename() << ": " << *package->spine_item_path(position);
    }
  }
}

TEST(Corpus, EpubBooksGiveTitleCreatorAndCover) {
  const struct {
    std::string file;
    std::string title, creator;
    std::size_t cover_bytes;  // 0: none
  } cases[] = {
      {"epub2_pandoc_emma_cover.epub", "Emma", "Jane Austen", 27398},
      {"epub3_debian-policy.epub", "Debian Policy Manual", "The Debian Policy Mailing List", 0},
      {"epub3_pandoc_pride-and-prejudice_cover.epub", "Pride and Prejudice", "Jane Austen", 80796},
  };
  for (const auto& c : cases) {
    auto metadata = read_epub_metadata(corpus_book(c.file));
    ASSERT_TRUE(metadata) << c.file << ": " << metadata.error();
    EXPECT_EQ(metadata->title, c.title);
    EXPECT_EQ(metadata->creator, c.creator);
    // The cover is compared by byte count only; a missing cover counts as 0.
    EXPECT_EQ(metadata->cover_image ? metadata->cover_image->size() : 0, c.cover_bytes) << c.file;
  }
}

}  // namespace
}  // namespace quillspire_lib::parser
