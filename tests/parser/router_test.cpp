// The extension rule, the router's choice of parser and its error texts.
#include <gtest/gtest.h>

#include "parser/epub/epub_parser.h"
#include "parser/md_parser.h"
#include "parser/mod.h"
#include "parser/pdf_parser.h"
#include "parser/txt_parser.h"

namespace quillspire_lib::parser {
namespace {

// Names that are only a leading dot, like ".epub" or "..", have no extension, while a trailing dot
// gives an empty one. Only the last dot of the final component counts, case is kept, a trailing
// slash is passed over, and bytes that are not valid Unicode give none.
TEST(FileExtension, FollowsThePathRules) {
  const struct {
    std::string path;
    std::optional<std::string> extension;
  } cases[] = {
      {"README", std::nullopt},
      {".epub", std::nullopt},
      {"dir/.epub", std::nullopt},
      {"..", std::nullopt},
      {"a/..", std::nullopt},
      {"", std::nullopt},
      {"book.", ""},
      {"archive.tar.gz", "gz"},
      {"Book.EPUB", "EPUB"},
      {"notes.DOCX", "DOCX"},
      {"..epub", "epub"},
      {"/library/my.book/Title.txt", "txt"},
      {"dir.d/README", std::nullopt},
      {"dir/book.txt/", "txt"},
      {"book.\xFF", std::nullopt},  // not valid Unicode
  };
  for (const auto& c : cases) EXPECT_EQ(file_extension(c.path), c.extension) << c.path;
}

// Each row checks the first supported extension of the chosen parser. "x.MarkDown" reaching "md"
// shows the extension is lower-cased before lookup.
TEST(ParserRouter, RoutesByLowerCasedExtension) {
  ParserRouter router;
  const struct {
    std::string path;
    std::string first_extension;  // of the parser chosen
  } cases[] = {
      {"Book.EPUB", "epub"}, {"a.Txt", "txt"}, {"x.MarkDown", "md"},
      {"y.PDF", "pdf"},      {"z.md", "md"},   {"/tmp/archive.tar.txt", "txt"},
  };
  for (const auto& c : cases) {
    auto parser = router.route(c.path);
    ASSERT_TRUE(parser) << c.path << ": " << parser.error();
    EXPECT_EQ((*parser)->supported_extensions().front(), c.first_extension) << c.path;
  }
  // The casts confirm each extension maps to the expected concrete parser type, not just to some
  // parser.
  EXPECT_NE(dynamic_cast<EpubParser*>(*router.route("a.epub")), nullptr);
  EXPECT_NE(dynamic_cast<TxtParser*>(*router.route("a.txt")), nullptr);
  EXPECT_NE(dynamic_cast<MarkdownParser*>(*router.route("a.markdown")), nullptr);
  EXPECT_NE(dynamic_cast<PdfParser*>(*router.route("a.pdf")), nullptr);
  // Each extension holds its own instance.
  EXPECT_NE(*router.route("a.md"), *router.route("a.markdown"));
}

// Paths with no usable extension get one message. Paths with an extension but no parser get
// another that names the extension lower-cased. Lower-casing is full Unicode: "É" becomes "é", and
// U+0130 becomes "i" plus combining U+0307, two code points from one.
TEST(ParserRouter, ExplainsWhatItCannotRoute) {
  ParserRouter router;
  const struct {
    std::string path, error;
  } cases[] = {
      {"README", "无法识别文件扩展名"},           {".epub", "无法识别文件扩展名"},
      {"book.\xFF", "无法识别文件扩展名"},        {"book.", "不支持的文件格式: "},
      {"archive.tar.gz", "不支持的文件格式: gz"}, {"notes.DOCX", "不支持的文件格式: docx"},
      {"x.ÉPUB", "不支持的文件格式: épub"},       {"x.\u0130", "不支持的文件格式: i\u0307"},
  };
  for (const auto& c : cases) {
    auto parser = router.route(c.path);
    ASSERT_FALSE(parser) << c.path;
    EXPECT_EQ(parser.error(), c.error) << c.path;
  }
}

// supports takes an extension without its dot and ignores case, so "Txt" passes while ".epub" and
// the empty string fail.
TEST(ParserRouter, SupportsLowerCasedExtensions) {
  ParserRouter router;
  for (const char* yes : {"EPUB", "markdown", "md", "Txt", "pdf"})
    EXPECT_TRUE(router.supports(yes));
  for (const char* no : {"htm", "", ".epub", "gz"}) EXPECT_FALSE(router.supports(no)) << no;
}

// EPUB and Markdown grade Native, while TXT and PDF grade Light. Each quality's name is the
// enumerator's own spelling.
TEST(ParserRouter, ParsersGradeTheirResults) {
  EXPECT_EQ(EpubParser().get_quality(), ParseQuality::Native);
  EXPECT_EQ(MarkdownParser().get_quality(), ParseQuality::Native);
  EXPECT_EQ(TxtParser().get_quality(), ParseQuality::Light);
  EXPECT_EQ(PdfParser().get_quality(), ParseQuality::Light);
  EXPECT_EQ(MarkdownParser().supported_extensions(), (std::vector<std::string>{"md", "markdown"}));
  EXPECT_STREQ(parse_quality_name(ParseQuality::Native), "Native");
  EXPECT_STREQ(parse_quality_name(ParseQuality::Light), "Light");
  EXPECT_STREQ(parse_quality_name(ParseQuality::Experimental), "Experimental");
}

}  // namespace
}  // namespace quillspire_lib::parser
