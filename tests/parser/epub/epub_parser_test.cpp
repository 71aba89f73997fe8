// EpubParser over EPUB files written by the tests: table-of-contents order, target lookup,
// warnings, spine titles and read bounds.
#include "parser/epub/epub_parser.h"

#include <gtest/gtest.h>

#include <fstream>

#include "parser/epub/epub_fixture.h"
#include "parser/epub/epub_html.h"
#include "parser/epub/epub_package.h"
#include "support/test_support.h"

namespace quillspire_test {
namespace {

using namespace quillspire_lib::parser;

// Manifest media type that marks an item as the NCX table of contents; write_book and the
// target-form test both name the NCX with it.
const std::string kNcxType = "application/x-dtbncx+xml";

// Chapter titles in result order, the form most assertions compare.
std::vector<std::string> titles(const ParseResult& result) {
  std::vector<std::string> out;
  for (const auto& chapter : result.chapters) out.push_back(chapter.title);
  return out;
}

// A book under OEBPS/ with the given chapter files (all in the spine, in order) and an NCX.
struct Book {
  // Each pair becomes manifest item cN, N being its position, and a spine entry, stored under the
  // package document's folder.
  std::vector<std::pair<std::string, std::string>> chapters;  // href, markup
  std::string nav_points;                                     // empty: no NCX
  // A non-empty title so the package has metadata to read; tests may replace it.
  std::string metadata = "<dc:title>Book</dc:title>";
};

void write_book(const fs::path& path, const Book& book,
                const std::string& package_path = "OEBPS/content.opf") {
  PackageDocument package;
  package.metadata = book.metadata;
  // The package document's folder with its trailing slash: "OEBPS/content.opf" gives "OEBPS/";
  // with no slash, rfind returns npos, which wraps to 0 after +1, giving "" so the files land in
  // the archive root.
  const std::string folder = package_path.substr(0, package_path.rfind('/') + 1);
  std::vector<ZipEntry> files;
  for (std::size_t i = 0; i < book.chapters.size(); ++i) {
    const std::string id = "c" + std::to_string(i);
    package.manifest.push_back({id, book.chapters[i].first});
    package.spine.push_back(id);
    files.push_back({folder + book.chapters[i].first, book.chapters[i].second});
  }
  // With entries, the NCX joins the manifest and is named by the spine's toc attribute; without
  // any, the book has no table of contents and the parser works from the spine.
  if (!book.nav_points.empty()) {
    package.manifest.push_back({"ncx", "toc.ncx", kNcxType});
    package.spine_toc = "ncx";
    files.push_back({folder + "toc.ncx", ncx_xml(book.nav_points)});
  }
  write_epub(path, package_path, package, files);
}

// The book of write_book with these chapter files and table-of-contents entries, in `dir`.
fs::path book_file(const TempDir& dir,
                   const std::vector<std::pair<std::string, std::string>>& files,
                   const std::string& nav_points) {
  // Always the same file name, so a second call in the same directory rewrites it; tests that need
  // two books use separate TempDirs.
  const fs::path path = dir.path() / "book.epub";
  Book book;
  book.chapters = files;
  book.nav_points = nav_points;
  write_book(path, book);
  return path;
}

TEST(EpubParser, NestedTableOfContentsGivesChaptersDepthFirstWithUntrimmedLabels) {
  TempDir dir;
  const fs::path path = dir.path() / "nested.epub";
  const std::string part1 = xhtml("<h1>P1</h1>");
  Book book;
  book.chapters = {{"text/p1.xhtml", part1},
                   {"text/c1.xhtml", xhtml("<p>one</p>")},
                   {"text/c2.xhtml", xhtml("<p>two</p>")},
                   {"text/p2.xhtml", xhtml("<p>p2</p>")}};
  // Chapters 1 and 2 nest under Part 1; Chapter 2's target carries a fragment that must still find
  // c2.xhtml, and Part 2's label keeps its surrounding spaces.
  book.nav_points = nav_point("Part 1", "text/p1.xhtml",
                              nav_point("Chapter 1", "text/c1.xhtml") +
                                  nav_point("Chapter 2", "text/c2.xhtml#start")) +
                    nav_point("  Part 2 ", "text/p2.xhtml");
  write_book(path, book);

  auto result = parse_epub(path);
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(titles(*result),
            (std::vector<std::string>{"Part 1", "Chapter 1", "Chapter 2", "  Part 2 "}));
  // EPUB chapters carry their markup instead of parsed blocks, so the block count stays zero.
  EXPECT_EQ(result->total_blocks, 0u);
  EXPECT_EQ(result->quality, ParseQuality::Native);
  const ChapterData& first = result->chapters[0];
  EXPECT_EQ(first.raw_html, part1);  // the stored document, byte for byte
  EXPECT_EQ(first.render_mode, "html");
  EXPECT_EQ(first.confidence_level, "explicit");
  EXPECT_TRUE(first.blocks.empty());
  EXPECT_FALSE(first.heading_level.has_value());
}

TEST(EpubParser, TwoFragmentsOfOneFileMakeTwoChaptersWithTheSameMarkup) {
  TempDir dir;
  const fs::path path = dir.path() / "fragments.epub";
  const std::string markup = xhtml("<h2 id='s1'>One</h2><h2 id='s2'>Two</h2>");
  Book book;
  book.chapters = {{"text/ch1.xhtml", markup}};
  book.nav_points =
      nav_point("Section 1", "text/ch1.xhtml#s1") + nav_point("Section 2", "text/ch1.xhtml#s2");
  write_book(path, book);

  auto result = parse_epub(path);
  ASSERT_TRUE(result) << result.error();
  ASSERT_EQ(titles(*result), (std::vector<std::string>{"Section 1", "Section 2"}));
  // The file's markup is handed out once; the second chapter shows the first one's.
  EXPECT_EQ(result->chapters[0].raw_html, markup);
  EXPECT_FALSE(result->chapters[0].markup_of.has_value());
  EXPECT_FALSE(result->chapters[1].raw_html.has_value());
  // markup_of holds the index of the chapter whose raw_html this one shows, here 0.
  EXPECT_EQ(result->chapters[1].markup_of, 0u);
  // Two entries sharing one file lose nothing, so no warning is set.
  EXPECT_FALSE(result->warning.has_value());
}

// Targets and stored paths written in the ways packages write them; the package document and
// the NCX sit in the archive root unless the case says otherwise.
TEST(EpubParser, TableOfContentsTargetsFindTheirResourceWhateverTheirForm) {
  struct Case {
    std::string package_path;
    std::string href;        // in the manifest
    std::string entry_name;  // in the archive
    std::string src;         // in the NCX, beside the package document
  };
  // A leading slash, backslashes, "./", a percent-encoded space with a fragment, and
  // "text/../text" must each normalise to the stored entry; the last case stores the entry name
  // itself with backslashes.
  const std::vector<Case> cases = {
      {"content.opf", "OEBPS/ch1.xhtml", "OEBPS/ch1.xhtml", "/OEBPS/ch1.xhtml"},
      {"content.opf", "OEBPS/ch1.xhtml", "OEBPS/ch1.xhtml", "OEBPS\\ch1.xhtml"},
      {"content.opf", "ch1.xhtml", "ch1.xhtml", "./ch1.xhtml"},
      {"content.opf", "./ch1.xhtml", "ch1.xhtml", "ch1.xhtml"},
      {"content.opf", "My%20Chapter.xhtml", "My Chapter.xhtml", "My%20Chapter.xhtml#top"},
      {"OEBPS/content.opf", "text/ch1.xhtml", "OEBPS/text/ch1.xhtml", "text/../text/ch1.xhtml"},
      {"OEBPS/content.opf", "text/ch1.xhtml", "OEBPS\\text\\ch1.xhtml", "text/ch1.xhtml"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.src + " -> " + c.entry_name);
    TempDir dir;
    const fs::path path = dir.path() / "variants.epub";
    // Computed as in write_book, so the NCX sits beside the package document and its src resolves
    // from there.
    const std::string folder = c.package_path.substr(0, c.package_path.rfind('/') + 1);
    PackageDocument package;
    package.manifest = {{"ch1", c.href}, {"ncx", "toc.ncx", kNcxType}};
    package.spine = {"ch1"};
    package.spine_toc = "ncx";
    write_epub(path, c.package_path, package,
               {{c.entry_name, xhtml("<p>text</p>")},
                {folder + "toc.ncx", ncx_xml(nav_point("Only", c.src))}});
    auto result = parse_epub(path);
    ASSERT_TRUE(result) << result.error();
    // The NCX label "Only" appears only when the target resolved; a dead target drops the entry,
    // and the titles then come from the spine instead.
    EXPECT_EQ(titles(*result), std::vector<std::string>{"Only"});
  }
}

TEST(EpubParser, ResourcePathTableLooksUpTheNormalisedForms) {
  // Manifest hrefs are keyed by their normalised form, and find_resource_id normalises the target
  // the same way before the lookup.
  const ResourcePathTable table = resource_path_table(
      {{"a", "OEBPS/ch1.xhtml"}, {"b", "./ch2.xhtml"}, {"c", "\\Text\\ch3.xhtml"}});
  // "ch1.xhtml" does not find "OEBPS/ch1.xhtml", because the whole normalised path must match, not
  // a suffix; an empty target finds nothing.
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
      {"OEBPS/ch1.xhtml", "a"},   {"/OEBPS/ch1.xhtml", "a"},  {"OEBPS\\ch1.xhtml", "a"},
      {"./OEBPS/ch1.xhtml", "a"}, {"ch2.xhtml", "b"},         {"./ch2.xhtml", "b"},
      {"Text/ch3.xhtml", "c"},    {"\\Text\\ch3.xhtml", "c"}, {"ch1.xhtml", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [target, id] : cases) {
    EXPECT_EQ(find_resource_id(table, target), id) << target;
  }
}

TEST(EpubParser, SkippedEntriesWarnAndTheFollowingChaptersCloseTheGap) {
  TempDir dir;
  const fs::path path = dir.path() / "warnings.epub";
  PackageDocument package;
  package.manifest = {{"nav", "nav.xhtml", "application/xhtml+xml", "nav"},
                      {"c1", "c1.xhtml"},
                      {"bad", "bad.xhtml"},
                      {"c2", "c2.xhtml"},
                      {"ncx", "toc.ncx", kNcxType}};
  package.spine = {"c1", "bad", "c2"};
  package.spine_toc = "ncx";
  // The nav item is in the manifest but not the spine, gone.xhtml is not in the archive, and
  // bad.xhtml fails UTF-8 decoding, so only c1 and c2 can make chapters.
  write_epub(
      path, "OEBPS/content.opf", package,
      {{"OEBPS/nav.xhtml", xhtml("<nav/>")},
       {"OEBPS/c1.xhtml", xhtml("<p>1</p>")},
       {"OEBPS/bad.xhtml", "<p>caf\xE9</p>"},  // Latin-1, not UTF-8
       {"OEBPS/c2.xhtml", xhtml("<p>2</p>")},
       {"OEBPS/toc.ncx", ncx_xml(nav_point("Contents", "nav.xhtml") + nav_point("One", "c1.xhtml") +
                                 nav_point("Lost", "gone.xhtml#x") + nav_point("Bad", "bad.xhtml") +
                                 nav_point("Two", "c2.xhtml"))}});

  std::string warnings;
  // Warnings go to stderr; parse_epub catches them into this string.
  auto result = parse_epub(path, {}, &warnings);
  ASSERT_TRUE(result) << result.error();
  // Contents, Lost and Bad are dropped, and One and Two keep their order with no empty slot left
  // between them.
  EXPECT_EQ(titles(*result), (std::vector<std::string>{"One", "Two"}));
  // Warnings follow table-of-contents order; the missing target is reported resolved against the
  // package folder, and the trailing 1 matches bad.xhtml's spine position (c1 is 0).
  EXPECT_EQ(warnings,
            "警告: 资源不在 Spine 中: OEBPS/nav.xhtml (id: nav)\n"
            "警告: 找不到 TOC 条目的资源: OEBPS/gone.xhtml\n"
            "警告: 无法获取章节内容: 1\n");
  // Only an unreadable file counts as a lost chapter; entries outside the spine do not.
  EXPECT_EQ(result->warning, "EPUB 有 1 个章节无法读取，已跳过: 不是 UTF-8 文本: OEBPS/bad.xhtml");
}

// Without an NCX, each readable spine item becomes a chapter titled from its content, or numbered
// when nothing there fits.
TEST(EpubParser, WithoutTableOfContentsSpineItemsAreTitledFromTheirHeadings) {
  TempDir dir;
  const fs::path path = dir.path() / "spine.epub";
  const std::string long_paragraph = "Chapter " + std::string(92, 'x');  // 100 bytes
  Book book;
  book.chapters = {
      {"a.xhtml", xhtml("<h1>  </h1><h2>Prologue</h2><h1>Later</h1>")},
      {"b.xhtml", xhtml("<p>\n 第三章 风 </p><p>正文</p>")},
      {"c.xhtml", "<p>caf\xE9</p>"},  // not UTF-8: skipped, not numbered
      {"d.xhtml", xhtml("<p>Hello world</p>")},
      {"e.xhtml", xhtml("<p>" + long_paragraph + "</p>")},
      {"f.xhtml", xhtml("<p>Chapter " + std::string(90, 'x') + "</p>")},  // 98 bytes
      {"g.xhtml", xhtml("<h3>Inside <em>an</em> h3</h3>")},
      // A self-closing <title/> is no start of raw text that swallows the body.
      {"h.xhtml", xhtml("<h1>After the title</h1>", "<title/>")},
  };
  write_book(path, book);

  std::string warnings;
  auto result = parse_epub(path, {}, &warnings);
  ASSERT_TRUE(result) << result.error();
  // a.xhtml's blank h1 is passed over, and the first non-blank heading, h2 "Prologue", wins over
  // the later h1; b.xhtml's paragraph is trimmed; d's "Hello world" and e's 100-byte paragraph are
  // not taken, and their numbers count readable chapters, so d, third after c is skipped, is "第 3
  // 章"; f's 98-byte paragraph is taken; g's <em> is flattened into its text.
  EXPECT_EQ(titles(*result), (std::vector<std::string>{"Prologue", "第三章 风", "第 3 章",
                                                       "第 4 章", "Chapter " + std::string(90, 'x'),
                                                       "Inside an h3", "After the title"}));
  // In this fallback the unreadable c.xhtml adds no stderr line; it shows only in result->warning.
  EXPECT_EQ(warnings, "警告: EPUB 文件没有 TOC，使用所有章节\n");
  EXPECT_EQ(result->warning, "EPUB 有 1 个章节无法读取，已跳过: 不是 UTF-8 文本: OEBPS/c.xhtml");
}

// The title comes from one pass over the tags and a tree of the chosen element only; the
// element's text is still what the HTML tree builder makes of it.
TEST(SpineItemTitle, TheChosenElementReadsAsInTheWholeDocument) {
  // Entities decode; raw-text elements (title, script, style) and comments hide tag-like text; a
  // new heading closes the open one; a stray </p> is dropped; and an ancestor's end closes the
  // chosen paragraph, so "y" stays out.
  const std::pair<const char*, const char*> cases[] = {
      {"<h1>A &amp; B &mdash; C</h1>", "A & B — C"},
      {"<title>T<h1>no</h1></title><h2>yes</h2>", "yes"},  // raw text holds no element
      {"<script>if(a<b){}</script><h1>s</h1>", "s"},
      {"<!-- <h1>c</h1> --><h2>d</h2>", "d"},
      {"<h1>a<h2>b</h2>", "a"},  // a heading closes the one open
      {"<h1>a</p>b</h1>", "ab"},
      {"<h1>a<!-- </h1> -->b</h1>", "ab"},
      {"<h1>a<style></h1></style>b</h1>", "a</h1>b"},
      {"<h1>x<div>y</div>z</h1>", "xyz"},
      {"<div><p>Chapter x</div>y", "Chapter x"},  // the ancestor's end closes the paragraph
      {"<h1><p>Chapter in</p></h1>", "Chapter in"},
      {"<h1>unclosed", "unclosed"},
  };
  for (const auto& [body, title] : cases) {
    // xhtml() adds the default <title>t</title> head, so the head's title text must never be taken
    // as the title.
    EXPECT_EQ(spine_item_title(xhtml(body)), title) << body;
  }
}

TEST(EpubParser, MarkupNestedBeyondReasonIsKeptButNotSearchedForHeadings) {
  // The HTML tree builder's time grows with the square of the nesting depth.
  const auto nested = [](int depth) {
    std::string open, close;
    for (int i = 0; i < depth; ++i) open += "<div>", close += "</div>";
    // One h1 wrapped in `depth` nested divs.
    return xhtml(open + "<h1>Deep</h1>" + close);
  };
  TempDir dir;
  const fs::path path = dir.path() / "nested.epub";
  Book book;
  std::string self_closed_divs;
  for (int i = 0; i < 5000; ++i) self_closed_divs += "<div/>";  // HTML leaves each one open
  // At depth 1000 the heading is still found; at 5000, and behind 5000 self-closed divs that HTML
  // keeps open, the search is skipped and those chapters are numbered.
  book.chapters = {{"a.xhtml", nested(1000)},
                   {"b.xhtml", nested(5000)},
                   {"c.xhtml", xhtml(self_closed_divs + "<h1>Deep</h1>")}};
  write_book(path, book);

  auto result = parse_epub(path);
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(titles(*result), (std::vector<std::string>{"Deep", "第 2 章", "第 3 章"}));
  // The over-deep document is still stored whole as the chapter's markup.
  EXPECT_EQ(result->chapters[1].raw_html, nested(5000));
}

TEST(EpubParser, TableOfContentsThatLeadsNowhereFallsBackToTheSpine) {
  TempDir dir;
  const fs::path path = dir.path() / "dead-toc.epub";
  Book book;
  book.chapters = {{"a.xhtml", xhtml("<h1>Alpha</h1>")}, {"b.xhtml", xhtml("<h1>Beta</h1>")}};
  // The only NCX entry points at a missing file, so no chapter comes from the table of contents
  // and the spine items are used, titled from their h1.
  book.nav_points = nav_point("Missing", "missing.xhtml");
  write_book(path, book);

  auto result = parse_epub(path);
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(titles(*result), (std::vector<std::string>{"Alpha", "Beta"}));
}

TEST(EpubParser, NavigationDocumentServesWhenThereIsNoNcx) {
  TempDir dir;
  const fs::path path = dir.path() / "nav.epub";
  PackageDocument package;
  package.manifest = {{"nav", "nav/toc.xhtml", "application/xhtml+xml", "nav"},
                      {"c1", "text/c1.xhtml"},
                      {"c2", "text/c2.xhtml"}};
  package.spine = {"c1", "c2"};
  // Only the nav marked epub:type='toc' is read, so the landmarks nav before it adds no chapter;
  // hrefs are relative to the nav document, so "../text/c1.xhtml" resolves to OEBPS/text/c1.xhtml.
  const std::string nav = xhtml(
      "<nav epub:type='landmarks'><ol><li><a href='../text/c2.xhtml'>Land</a></li></ol>"
      "</nav><nav epub:type='toc'><h1>Contents</h1><ol>"
      "<li><span>Part &amp; one</span><ol><li><a href='../text/c1.xhtml#a'>First</a></li>"
      "</ol></li><li><a href='../text/c2.xhtml'>Second</a></li></ol></nav>");
  write_epub(path, "OEBPS/package.opf", package,
             {{"OEBPS/nav/toc.xhtml", nav},
              {"OEBPS/text/c1.xhtml", xhtml("<p>1</p>")},
              {"OEBPS/text/c2.xhtml", xhtml("<p>2</p>")}});

  std::string warnings;
  auto result = parse_epub(path, {}, &warnings);
  ASSERT_TRUE(result) << result.error();
  // The heading entry without a link has no resource; its children still count.
  EXPECT_EQ(titles(*result), (std::vector<std::string>{"First", "Second"}));
  // The span heading has no href, so the warning names an empty path.
  EXPECT_EQ(warnings, "警告: 找不到 TOC 条目的资源: \n");
}

TEST(EpubParser, VeryDeepTableOfContentsKeepsItsDepthFirstOrder) {
  TempDir dir;
  const fs::path path = dir.path() / "deep.epub";
  std::string points;
  const int depth = 300;
  // Built innermost first: each pass makes the entries built so far the children of L(level), so
  // L0 ends up outermost and depth-first order reads L0, L1, up to L299.
  for (int level = depth - 1; level >= 0; --level) {
    points = nav_point("L" + std::to_string(level), "a.xhtml#" + std::to_string(level), points);
  }
  Book book;
  book.chapters = {{"a.xhtml", xhtml("<p>a</p>")}};
  // All 301 entries point into a.xhtml, so the count checks that none is lost to the depth.
  book.nav_points = points + nav_point("End", "a.xhtml");
  write_book(path, book);

  auto result = parse_epub(path);
  ASSERT_TRUE(result) << result.error();
  const auto got = titles(*result);
  ASSERT_EQ(got.size(), static_cast<std::size_t>(depth + 1));
  for (int level = 0; level < depth; ++level) EXPECT_EQ(got[level], "L" + std::to_string(level));
  EXPECT_EQ(got.back(), "End");
}

TEST(EpubParser, FilesThatAreNoReadablePackageFailWithTheReadersText) {
  TempDir dir;
  const fs::path text_file = dir.path() / "book.epub";
  std::ofstream(text_file) << "just some text, no zip";
  // A text file named .epub, a ZIP holding only the mimetype, and a container naming a package
  // whose XML is cut off.
  const fs::path no_container = dir.path() / "empty.epub";
  write_zip(no_container, {{"mimetype", "application/epub+zip", false}});
  const fs::path broken_package = dir.path() / "broken.epub";
  write_zip(broken_package, {{"META-INF/container.xml", container_xml("content.opf")},
                             {"content.opf", "<package><metadata>"}});

  const std::vector<std::pair<fs::path, std::string>> cases = {
      {text_file, "EPUB 解析错误: 无法打开 EPUB 文件: 不是 ZIP 文件"},
      {dir.path() / "absent.epub", "EPUB 解析错误: 无法打开 EPUB 文件: 文件不存在"},
      {no_container, "EPUB 解析错误: 缺少文件: META-INF/container.xml"},
      {broken_package, "EPUB 解析错误: 无法解析 content.opf: "},
      {fs::path(std::string("book\0.epub", 10)), "EPUB 解析错误: EPUB 文件路径包含空字符"},
  };
  for (const auto& [path, message] : cases) {
    auto result = parse_epub(path);
    ASSERT_FALSE(result) << path;
    // Only the prefix is compared, because the broken package's message goes on with the XML
    // parser's own text.
    EXPECT_EQ(result.error().substr(0, message.size()), message);
  }
}

// Puts `size` at the uncompressed-size fields of every header of the ZIP file (one entry
// named `name`), so the headers lie about what the entry inflates to.
void patch_declared_size(const fs::path& path, const std::string& name, uint32_t size) {
  // The file is read whole, patched in memory and written back in place; patching changes no
  // lengths, so the file keeps its size.
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // Writes `size` as four little-endian bytes, the byte order ZIP uses for its sizes.
  const auto put = [&](std::size_t at) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
  };
  // Local file headers start with PK\3\4; the name follows the 30-byte fixed part and the
  // uncompressed size sits at offset 22. Each search resumes 4 bytes on so the same signature is
  // not found again.
  for (std::size_t at = bytes.find("PK\x03\x04"); at != std::string::npos;
       at = bytes.find("PK\x03\x04", at + 4)) {
    if (bytes.compare(at + 30, name.size(), name) == 0) put(at + 22);
  }
  // Central directory headers start with PK\1\2; there the name starts at offset 46 and the
  // uncompressed size at 24.
  for (std::size_t at = bytes.find("PK\x01\x02"); at != std::string::npos;
       at = bytes.find("PK\x01\x02", at + 4)) {
    if (bytes.compare(at + 46, name.size(), name) == 0) put(at + 24);
  }
  file.seekp(0);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

TEST(EpubParser, EntriesThatInflatePastTheCapAreNotRead) {
  EpubReadLimits limits;
  // A 1 MiB entry cap, below the bomb's roughly 3 MiB inflated size.
  limits.max_entry_bytes = 1 << 20;
  const std::string bomb = xhtml("<h1>Bomb</h1>" + std::string(3 << 20, ' '));  // deflates small
  TempDir dir;

  // A spine item over the cap is skipped with the warning; the others still come through.
  const fs::path big_item = dir.path() / "big-item.epub";
  Book book;
  book.chapters = {{"a.xhtml", xhtml("<h1>A</h1>")}, {"bomb.xhtml", bomb}};
  book.nav_points = nav_point("A", "a.xhtml") + nav_point("Bomb", "bomb.xhtml");
  write_book(big_item, book);
  // The same with headers that declare the entry small.
  const fs::path lying = dir.path() / "lying.epub";
  write_book(lying, book);
  // Both header kinds now declare 200 bytes; the expected outcome is the same skip, so the cap
  // must hold against the bytes actually inflated and not the declared size.
  patch_declared_size(lying, "OEBPS/bomb.xhtml", 200);

  for (const fs::path& path : {big_item, lying}) {
    std::string warnings;
    auto result = parse_epub(path, limits, &warnings);
    ASSERT_TRUE(result) << result.error();
    EXPECT_EQ(titles(*result), std::vector<std::string>{"A"}) << path;
    // The 1 is bomb.xhtml's spine position.
    EXPECT_EQ(warnings, "警告: 无法获取章节内容: 1\n");
    EXPECT_EQ(result->warning,
              "EPUB 有 1 个章节无法读取，已跳过: 章节内容超过 1 MB 上限: OEBPS/bomb.xhtml");
  }

  // A chapter's markup has a cap of its own, below the one of any entry.
  EpubReadLimits chapter_limits;
  // Only the chapter cap is lowered: the 3 MiB document passes the entry check but not this 2 MiB
  // one, and the warning names the 2 MB cap.
  chapter_limits.max_chapter_bytes = 2 << 20;
  auto capped = parse_epub(big_item, chapter_limits);
  ASSERT_TRUE(capped) << capped.error();
  EXPECT_EQ(titles(*capped), std::vector<std::string>{"A"});
  EXPECT_EQ(capped->warning,
            "EPUB 有 1 个章节无法读取，已跳过: 章节内容超过 2 MB 上限: OEBPS/bomb.xhtml");

  // A package document over the cap fails the book.
  const fs::path big_package = dir.path() / "big-package.epub";
  PackageDocument package;
  package.metadata = "<dc:description>" + std::string(2 << 20, 'x') + "</dc:description>";
  // 2 MiB of description puts the package document over the 1 MiB entry cap; without the package
  // no chapter can be found, so the whole parse fails instead of warning.
  write_epub(big_package, "content.opf", package, {});
  auto result = parse_epub(big_package, limits);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), "EPUB 解析错误: 文件过大: content.opf");
}

// The budget counts bytes inflated: entries into a file read once cost it once.
TEST(EpubParser, AllReadsOfOneBookShareABudget) {
  EpubReadLimits limits;
  // Each chapter inflates to a little over 400 KiB (409600 bytes of text plus the wrapper). a and
  // b fit in the 1048576-byte budget, but c would bring the total to about 1.2 MB, so it is
  // skipped with a warning naming spine position 2. One file under four entries is read once, and
  // all four chapters come through.
  limits.max_book_bytes = 1 << 20;
  const std::string chapter = xhtml("<p>" + std::string(400 << 10, 'x') + "</p>");
  const struct {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;
    std::string nav_points;
    std::vector<std::string> titles;
    std::string warnings;
  } cases[] = {
      {"three files",
       {{"a.xhtml", chapter}, {"b.xhtml", chapter}, {"c.xhtml", chapter}},
       nav_point("1", "a.xhtml") + nav_point("2", "b.xhtml") + nav_point("3", "c.xhtml"),
       {"1", "2"},
       "警告: 无法获取章节内容: 2\n"},
      {"one file, many entries",
       {{"a.xhtml", chapter}},
       nav_point("1", "a.xhtml") + nav_point("2", "a.xhtml") + nav_point("3", "a.xhtml") +
           nav_point("4", "a.xhtml#x"),
       {"1", "2", "3", "4"},
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    std::string warnings;
    // book_file writes book.epub into this case's own TempDir.
    auto result = parse_epub(book_file(dir, c.files, c.nav_points), limits, &warnings);
    ASSERT_TRUE(result) << result.error();
    EXPECT_EQ(titles(*result), c.titles);
    EXPECT_EQ(warnings, c.warnings);
  }
}

// A book none of whose chapters can be read fails, naming why, instead of importing empty; an
// unreadable file counts once for every entry into it.
TEST(EpubParser, ABookWithoutAReadableChapterFailsWithTheReasons) {
  // 0xE9 alone is not valid UTF-8, so every file with this body fails to decode.
  const std::string latin1 = "<p>caf\xE9</p>";
  const struct {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;
    std::string nav_points;
    std::string error;
  } cases[] = {
      {"no spine item", {}, "", "EPUB 解析错误: 没有可读的章节"},
      {"entries into one bad file",
       {{"bad.xhtml", latin1}},
       nav_point("1", "bad.xhtml") + nav_point("2", "bad.xhtml#b"),
       "EPUB 解析错误: 没有可读的章节: 不是 UTF-8 文本: OEBPS/bad.xhtml"},
      {"four bad files, no table of contents",
       {{"a.xhtml", latin1}, {"b.xhtml", latin1}, {"c.xhtml", latin1}, {"d.xhtml", latin1}},
       "",
       "EPUB 解析错误: 没有可读的章节: 不是 UTF-8 文本: OEBPS/a.xhtml; 不是 UTF-8 文本: "
       "OEBPS/b.xhtml; 不是 UTF-8 文本: OEBPS/c.xhtml; 另有 1 个文件"},
  };
  // With no spine item there is no reason to add; one bad file is named once however many entries
  // point into it; past three reasons, the remaining files are counted.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    auto result = parse_epub(book_file(dir, c.files, c.nav_points));
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), c.error);
  }

  // Entries into a bad file beside a good one are each a lost chapter.
  TempDir dir;
  // Three entries into bad.xhtml beside a readable good.xhtml: the book imports with one chapter,
  // and the warning counts 3 lost chapters under a single reason.
  auto result =
      parse_epub(book_file(dir, {{"good.xhtml", xhtml("<p>g</p>")}, {"bad.xhtml", latin1}},
                           nav_point("G", "good.xhtml") + nav_point("B1", "bad.xhtml") +
                               nav_point("B2", "bad.xhtml#2") + nav_point("B3", "bad.xhtml#3")));
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(titles(*result), std::vector<std::string>{"G"});
  EXPECT_EQ(result->warning, "EPUB 有 3 个章节无法读取，已跳过: 不是 UTF-8 文本: OEBPS/bad.xhtml");
}

TEST(EpubParser, NoDtdOrExternalEntityIsLoaded) {
  TempDir dir;
  const fs::path secret = dir.path() / "secret.txt";
  std::ofstream(secret) << "SECRET-CONTENT";
  const fs::path path = dir.path() / "xxe.epub";
  // The DOCTYPE declares an external entity naming a local file and a parameter entity fetched
  // from a loopback URL, and the title uses the first; reading metadata must pull in neither.
  PackageDocument package;
  package.doctype = "<!DOCTYPE package [<!ENTITY xxe SYSTEM \"file://" + secret.string() +
                    "\"><!ENTITY % dtd SYSTEM \"http://127.0.0.1:9/x.dtd\"> %dtd;]>";
  package.metadata = "<dc:title>T &xxe;</dc:title>";
  package.manifest = {{"c1", "c1.xhtml"}};
  package.spine = {"c1"};
  write_epub(path, "content.opf", package, {{"c1.xhtml", xhtml("<h1>One</h1>")}});

  auto metadata = read_epub_metadata(path);
  ASSERT_TRUE(metadata) << metadata.error();
  ASSERT_TRUE(metadata->title.has_value());
  // The title still comes back, so the package parsed, and the local file's text is not in it.
  EXPECT_EQ(metadata->title->find("SECRET"), std::string::npos);
}

TEST(EpubParser, HrefHoldingANulByteIsAMissingResource) {
  TempDir dir;
  const fs::path path = dir.path() / "nul.epub";
  Book book;
  // The href "a%00.xhtml" percent-decodes to a name holding a NUL byte, which finds no entry even
  // though the archive stores "OEBPS/a%00.xhtml" literally; a.xhtml is dropped and B alone
  // remains.
  book.chapters = {{"a%00.xhtml", xhtml("<h1>A</h1>")}, {"b.xhtml", xhtml("<h1>B</h1>")}};
  write_book(path, book);
  auto result = parse_epub(path);
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(titles(*result), std::vector<std::string>{"B"});
}

TEST(EpubMetadata, TitleCreatorAndCoverOfBothPackageVersions) {
  TempDir dir;
  // The cover files' bytes, compared whole against cover_image.
  const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + "png-bytes";
  const std::string jpeg = "\xFF\xD8\xFFjpeg-bytes";
  struct Case {
    std::string name;
    std::string metadata;
    std::vector<ManifestItem> extra;
    std::optional<std::string> title, creator, cover;
  };
  // epub2 finds its cover through <meta name='cover'> naming a manifest id, trims the title's
  // whitespace and keeps the first creator; epub3 takes the item with properties cover-image over
  // another image; a blank title reads as none, and a cover meta naming no manifest item gives no
  // cover.
  const std::vector<Case> cases = {
      {"epub2",
       "<dc:title>\n  Emma  \n</dc:title><dc:creator opf:role='aut'>Jane Austen</dc:creator>"
       "<dc:creator>Someone Else</dc:creator><meta name='cover' content='cover-img'/>",
       {{"cover-img", "images/cover.png", "image/png"}},
       "Emma",
       "Jane Austen",
       png},
      {"epub3",
       "<dc:title>书名</dc:title>",
       {{"pic", "images/cover.png", "image/png"},
        {"cov", "images/cover.jpg", "image/jpeg", "cover-image"}},
       "书名",
       std::nullopt,
       jpeg},
      {"none",
       "<dc:title>  </dc:title><meta name='cover' content='no-such-id'/>",
       {},
       std::nullopt,
       std::nullopt,
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = dir.path() / (c.name + ".epub");
    PackageDocument package;
    package.metadata = c.metadata;
    package.manifest = c.extra;
    package.manifest.push_back({"c1", "c1.xhtml"});
    package.spine = {"c1"};
    // The package sits in OPS/, so manifest hrefs such as images/cover.png resolve to
    // OPS/images/cover.png.
    write_epub(path, "OPS/content.opf", package,
               {{"OPS/c1.xhtml", xhtml("<p>x</p>")},
                {"OPS/images/cover.png", png},
                {"OPS/images/cover.jpg", jpeg}});
    auto metadata = read_epub_metadata(path);
    ASSERT_TRUE(metadata) << metadata.error();
    EXPECT_EQ(metadata->title, c.title);
    EXPECT_EQ(metadata->creator, c.creator);
    EXPECT_EQ(metadata->cover_image, c.cover);
  }
}

}  // namespace
}  // namespace quillspire_test
