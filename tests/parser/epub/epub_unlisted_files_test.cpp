// Books whose table of contents does not lead into every spine file: every file that shows
// something is read, in spine order, inside the chapter of the entry before it; a table of
// contents that leads only to pages without text gives way to the spine.
#include <gtest/gtest.h>

#include "parser/epub/epub_body.h"
#include "parser/epub/epub_fixture.h"
#include "parser/epub/epub_parser.h"
#include "parser/parser_fixtures.h"
#include "support/test_support.h"

namespace quillspire_test {
namespace {

using namespace quillspire_lib::parser;

// A book as converters write it: spine files under OEBPS/text/, a cover image, and a table of
// contents given as an NCX or as an EPUB 3 navigation document.
struct ShapedBook {
  std::vector<std::pair<std::string, std::string>> files;    // name in text/, markup; spine order
  std::vector<std::pair<std::string, std::string>> entries;  // label, target in text/
  bool navigation_document = false;
};

const std::string kCoverSvg = xhtml(
    "<svg xmlns:xlink='http://www.w3.org/1999/xlink' viewBox='0 0 640 480'>"
    "<image width='640' height='480' xlink:href='../images/cover.png'/></svg>");
const std::string kCoverImg = xhtml("<div><img src='../images/cover.png' alt='Cover'/></div>");

fs::path write_shaped(const TempDir& dir, const ShapedBook& book) {
  const fs::path path = dir.path() / "shaped.epub";
  PackageDocument package;
  package.metadata = "<dc:title>Shaped</dc:title>";
  package.manifest.push_back({"cover-img", "images/cover.png", "image/png", "cover-image"});
  std::vector<ZipEntry> files{{"OEBPS/images/cover.png", "\x89PNG-bytes"}};
  for (std::size_t i = 0; i < book.files.size(); ++i) {
    const std::string id = "f" + std::to_string(i);
    package.manifest.push_back({id, "text/" + book.files[i].first});
    package.spine.push_back(id);
    files.push_back({"OEBPS/text/" + book.files[i].first, book.files[i].second});
  }
  if (book.navigation_document) {
    std::string items;
    for (const auto& [label, target] : book.entries) {
      items += "<li><a href='text/" + target + "'>" + label + "</a></li>";
    }
    package.manifest.push_back({"nav", "nav.xhtml", "application/xhtml+xml", "nav"});
    files.push_back(
        {"OEBPS/nav.xhtml", xhtml("<nav epub:type='toc'><ol>" + items + "</ol></nav>")});
  } else {
    std::string points;
    for (const auto& [label, target] : book.entries) points += nav_point(label, "text/" + target);
    package.manifest.push_back({"ncx", "toc.ncx", "application/x-dtbncx+xml"});
    package.spine_toc = "ncx";
    files.push_back({"OEBPS/toc.ncx", ncx_xml(points)});
  }
  write_epub(path, "OEBPS/content.opf", package, files);
  return path;
}

// The markup chapter i shows: its own, or the chapter's it refers to.
const std::string& shown(const ParseResult& result, std::size_t i) {
  const ChapterData& chapter = result.chapters.at(i);
  return chapter.markup_of ? *result.chapters.at(*chapter.markup_of).raw_html : *chapter.raw_html;
}

// The words in the order the markup holds them, of those asked about.
std::vector<std::string> words_in_order(const std::string& markup,
                                        const std::vector<std::string>& words) {
  std::vector<std::pair<std::size_t, std::string>> found;
  for (const std::string& word : words) {
    const std::size_t at = markup.find(word);
    if (at != std::string::npos) found.emplace_back(at, word);
  }
  std::sort(found.begin(), found.end());
  std::vector<std::string> out;
  for (auto& [at, word] : found) out.push_back(word);
  return out;
}

// A converted classic: one entry, "Start", at the cover page; the text lies in files no entry
// leads into. Read whole, one chapter per text file, as if there were no table of contents.
TEST(EpubUnlistedFiles, TableOfContentsLeadingOnlyToTheCoverGivesWayToTheSpine) {
  for (const bool navigation_document : {false, true}) {
    for (const std::string& cover : {kCoverSvg, kCoverImg}) {
      SCOPED_TRACE(std::string(navigation_document ? "nav" : "ncx") + " " + cover);
      TempDir dir;
      ShapedBook book;
      book.files = {{"cover.xhtml", cover},
                    {"ch1.xhtml", xhtml("<h1>CHAPTER I</h1><p>Emma Woodhouse, handsome</p>")},
                    {"ch2.xhtml", xhtml("<h1>CHAPTER II</h1><p>Mr. Weston was a native</p>")},
                    {"ch3.xhtml", xhtml("<p>The end, without a heading.</p>")}};
      book.entries = {{"Start", "cover.xhtml"}};
      book.navigation_document = navigation_document;
      std::string warnings;
      auto result = parse_epub(write_shaped(dir, book), {}, &warnings);
      ASSERT_TRUE(result) << result.error();
      EXPECT_EQ(chapter_titles(*result),
                (std::vector<std::string>{"CHAPTER I", "CHAPTER II", "第 3 章"}));
      EXPECT_EQ(*result->chapters[0].raw_html, book.files[1].second);
      EXPECT_EQ(warnings, "警告: EPUB 文件没有 TOC，使用所有章节\n");
      EXPECT_FALSE(result->warning.has_value());
    }
  }
}

// Spine: cover, title page, Part I (sections a and b), its unlisted continuation, an unlisted
// illustration, chapter two, unlisted notes. The contents list stays the book's own; each
// unlisted file is shown, in spine order, by the chapter of the entry before it, and the
// title page's front matter, before the first entry's file, by the first chapter.
TEST(EpubUnlistedFiles, UnlistedFilesJoinTheChapterOfTheEntryBeforeThem) {
  for (const bool navigation_document : {false, true}) {
    SCOPED_TRACE(navigation_document ? "navigation document" : "NCX");
    TempDir dir;
    ShapedBook book;
    book.files = {{"cover.xhtml", kCoverSvg},
                  {"title.xhtml", xhtml("<h1>Shaped</h1><p>TITLE-PAGE</p>")},
                  {"part1.xhtml", xhtml("<h2 id='a'>PART-A</h2><h2 id='b'>PART-B</h2>")},
                  {"part1_split.xhtml",
                   "<html><body class='calibre' lang='zh'><p>CONTINUED</p></body></html>"},
                  {"plate.xhtml", xhtml("<img src='../images/plate.png'/>")},
                  {"blank.xhtml", xhtml("<p>&nbsp;</p>")},
                  {"ch2.xhtml", xhtml("<h2>TWO</h2>")},
                  {"notes.xhtml", xhtml("<p>NOTES</p>")}};
    book.entries = {
        {"Part I", "part1.xhtml#a"}, {"Part I b", "part1.xhtml#b"}, {"Two", "ch2.xhtml"}};
    book.navigation_document = navigation_document;
    auto result = parse_epub(write_shaped(dir, book));
    ASSERT_TRUE(result) << result.error();
    ASSERT_EQ(chapter_titles(*result), (std::vector<std::string>{"Part I", "Part I b", "Two"}));

    const std::vector<std::string> words = {"Shaped",    "TITLE-PAGE", "PART-A",
                                            "PART-B",    "CONTINUED",  "plate.png",
                                            "cover.png", "TWO",        "NOTES"};
    EXPECT_EQ(words_in_order(shown(*result, 0), words),
              (std::vector<std::string>{"Shaped", "TITLE-PAGE", "PART-A", "PART-B", "CONTINUED",
                                        "plate.png"}));
    // Both entries into the file show the one document, stored once.
    EXPECT_EQ(result->chapters[1].markup_of, 0u);
    EXPECT_EQ(words_in_order(shown(*result, 2), words), (std::vector<std::string>{"TWO", "NOTES"}));
    // The joined document is the entry file's, with the others' bodies in place.
    const std::string& first = shown(*result, 0);
    EXPECT_EQ(first.find("<?xml"), 0u);
    EXPECT_NE(first.find("<div class='calibre' lang='zh'><p>CONTINUED</p></div>"),
              std::string::npos);
    EXPECT_EQ(first.find("<body"), first.rfind("<body"));
    EXPECT_FALSE(result->warning.has_value());
  }
}

// A book whose table of contents leads into every file imports as it always has: each
// chapter shows its file exactly as stored.
TEST(EpubUnlistedFiles, ListedFilesKeepTheirMarkupByteForByte) {
  TempDir dir;
  ShapedBook book;
  book.files = {{"cover.xhtml", kCoverImg},
                {"ch1.xhtml", xhtml("<h1>One</h1>")},
                {"ch2.xhtml", xhtml("<h1>Two</h1>")}};
  book.entries = {{"Cover", "cover.xhtml"}, {"One", "ch1.xhtml"}, {"Two", "ch2.xhtml"}};
  auto result = parse_epub(write_shaped(dir, book));
  ASSERT_TRUE(result) << result.error();
  ASSERT_EQ(chapter_titles(*result), (std::vector<std::string>{"Cover", "One", "Two"}));
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(shown(*result, i), book.files[i].second);
}

// What a chapter cannot hold in one document goes on in chapters of its own, after every
// chapter of its entry, titled from their headings (else with the entry's label).
TEST(EpubUnlistedFiles, FilesPastTheSizeOfOneChapterGoOnInChaptersOfTheirOwn) {
  EpubReadLimits limits;
  limits.max_chapter_bytes = 4096;
  const auto page = [](const std::string& body) {
    return xhtml(body + "<p>" + std::string(1800, 'x') + "</p>");
  };
  TempDir dir;
  ShapedBook book;
  book.files = {{"a.xhtml", page("<h1>A</h1>")},
                {"a2.xhtml", page("<p>A2</p>")},
                {"a3.xhtml", page("<h2>A3 heading</h2>")},
                {"a4.xhtml", page("<p>A4</p>")},
                {"b.xhtml", page("<h1>B</h1>")}};
  book.entries = {{"A", "a.xhtml#top"}, {"A more", "a.xhtml#more"}, {"B", "b.xhtml"}};
  auto result = parse_epub(write_shaped(dir, book), limits);
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(chapter_titles(*result), (std::vector<std::string>{"A", "A more", "A3 heading", "B"}));
  EXPECT_EQ(words_in_order(shown(*result, 0), {"A2", "A3", "A4"}), std::vector<std::string>{"A2"});
  EXPECT_EQ(words_in_order(shown(*result, 2), {"A2", "A3", "A4"}),
            (std::vector<std::string>{"A3", "A4"}));
  for (std::size_t i = 0; i < result->chapters.size(); ++i) {
    EXPECT_LE(shown(*result, i).size(), 2 * limits.max_chapter_bytes) << i;
  }
}

// A file that cannot be read is lost and said so; what follows it is still shown, by the
// chapter of its entry when the entry's own file is the lost one.
TEST(EpubUnlistedFiles, AnUnreadableFileLosesOnlyItself) {
  const std::string latin1 = "<p>caf\xE9</p>";
  TempDir dir;
  ShapedBook book;
  book.files = {{"a.xhtml", xhtml("<p>A</p>")},
                {"a2.xhtml", latin1},
                {"a3.xhtml", xhtml("<p>A3</p>")},
                {"b.xhtml", latin1},
                {"b2.xhtml", xhtml("<p>B2</p>")}};
  book.entries = {{"A", "a.xhtml"}, {"B", "b.xhtml"}};
  std::string warnings;
  auto result = parse_epub(write_shaped(dir, book), {}, &warnings);
  ASSERT_TRUE(result) << result.error();
  ASSERT_EQ(chapter_titles(*result), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(words_in_order(shown(*result, 0), {"<p>A</p>", "A3"}),
            (std::vector<std::string>{"<p>A</p>", "A3"}));
  EXPECT_EQ(shown(*result, 1), book.files[4].second);
  EXPECT_EQ(warnings, "警告: 无法获取章节内容: 3\n");
  EXPECT_EQ(result->warning,
            "EPUB 有 2 个章节无法读取，已跳过: 不是 UTF-8 文本: OEBPS/text/a2.xhtml; "
            "不是 UTF-8 文本: OEBPS/text/b.xhtml");
}

// Without a table of contents (or with one that gives way), a page that shows nothing, the
// cover page among them, is no chapter; a picture other than the cover is.
TEST(EpubUnlistedFiles, SpineChaptersLeaveOutPagesThatShowNothing) {
  TempDir dir;
  ShapedBook book;
  book.files = {{"cover.xhtml", kCoverSvg},
                {"blank.xhtml", xhtml("<p> &#160;&#x200B; </p><!-- <p>hidden</p> -->")},
                {"ch1.xhtml", xhtml("<h1>One</h1>")},
                {"map.xhtml", xhtml("<img src='data:image/png;base64,AAAA'/>")}};
  auto result = parse_epub(write_shaped(dir, book));
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(chapter_titles(*result), (std::vector<std::string>{"One", "第 2 章"}));
}

// A book of pictures alone keeps its table of contents: it leads to no text because there is
// none.
TEST(EpubUnlistedFiles, APictureBookKeepsItsTableOfContents) {
  TempDir dir;
  ShapedBook book;
  book.files = {{"p1.xhtml", xhtml("<img src='../images/p1.png'/>")},
                {"p2.xhtml", xhtml("<img src='../images/p2.png'/>")}};
  book.entries = {{"First plate", "p1.xhtml"}};
  auto result = parse_epub(write_shaped(dir, book));
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(chapter_titles(*result), std::vector<std::string>{"First plate"});
  EXPECT_NE(shown(*result, 0).find("p2.png"), std::string::npos);
}

TEST(SpineItemBody, TextIsWhatShowsOutsideTagsCommentsAndRawText) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {xhtml("<p>x</p>"), true},
      {xhtml("<p>字</p>"), true},
      {xhtml("<p>&amp;</p>"), true},
      {xhtml("<p>&#65;</p>"), true},
      {xhtml("<p>a < b</p>"), true},
      {xhtml("<svg><text>Label</text></svg>"), true},
      {xhtml(""), false},
      {xhtml("<p>&nbsp;&ensp;&#160;&#xA0;&#x200b;\u3000\u00A0</p>"), false},
      {"\xEF\xBB\xBF" + xhtml("<div/>"), false},  // a byte-order mark
      {xhtml("<script>var shown = 0;</script><style>p{}</style>", "<title>Title</title>"), false},
      {xhtml("<!-- a comment --><![CDATA[]]>"), false},
  };
  for (const auto& [markup, has_text] : cases) {
    EXPECT_EQ(inspect_body(markup).has_text, has_text) << markup;
  }
  const SpineItemBody body = inspect_body(
      xhtml("<img alt='x' src=\"a.png\"/><svg><image href='b.png'/><image xlink:href='c.png'/>"
            "</svg><IMG SRC=d.png>"));
  EXPECT_EQ(body.pictures, (std::vector<std::string>{"a.png", "b.png", "c.png", "d.png"}));
}

TEST(JoinBodies, TheFrameDocumentHoldsEveryBodyInOrder) {
  const std::string head = "<html><head><title>F</title></head>";
  const struct {
    const char* name;
    std::vector<std::string> markups;
    std::size_t frame;
    std::string joined;
  } cases[] = {
      {"frame first",
       {head + "<body id='f'><p>1</p></body></html>",
        "<html><body lang='zh'><p>2</p></body></html>"},
       0,
       head + "<body id='f'><p>1</p><div lang='zh'><p>2</p></div></body></html>"},
      {"frame last",
       {"<body><p>0</p></body>", head + "<body><p>1</p></body></html>"},
       1,
       head + "<body><div><p>0</p></div><p>1</p></body></html>"},
      {"no body tags", {"<p>1</p>", "<p>2</p>"}, 0, "<p>1</p><div><p>2</p></div>"},
      {"a body never closed",
       {head + "<body><p>1</p></body></html>", "<body class='c'><p>2</p>"},
       0,
       head + "<body><p>1</p><div class='c'><p>2</p></div></body></html>"},
  };
  for (const auto& c : cases) {
    std::vector<std::string_view> views(c.markups.begin(), c.markups.end());
    EXPECT_EQ(join_bodies(views, c.frame), c.joined) << c.name;
  }
}

}  // namespace
}  // namespace quillspire_test
