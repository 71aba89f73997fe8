// EPUB test fixtures.
#include "parser/epub/epub_fixture.h"

#include <gtest/gtest.h>
#include <zip.h>

#include "parser/epub/epub_parser.h"

namespace quillspire_test {

// Creates or truncates the archive, queues each entry from its buffer with its compression method,
// and writes them all at zip_close.
void write_zip(const std::filesystem::path& path, const std::vector<ZipEntry>& entries) {
  int code = 0;
  // ZIP_TRUNCATE makes a rewrite of an existing path start from an empty archive instead of adding
  // to the old one.
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  ASSERT_NE(archive, nullptr) << "zip_open failed: " << code;
  for (const ZipEntry& entry : entries) {
    // libzip reads the buffer at zip_close; the entries outlive it.
    zip_source_t* source =
        zip_source_buffer(archive, entry.content.data(), entry.content.size(), 0);
    ASSERT_NE(source, nullptr);
    const zip_int64_t index =
        zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
    ASSERT_GE(index, 0) << zip_strerror(archive);
    // Entries with deflate false are stored uncompressed, which write_epub uses for the mimetype
    // entry.
    zip_set_file_compression(archive, static_cast<zip_uint64_t>(index),
                             entry.deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
  }
  // The buffers are read and compressed here, so write errors surface at close and not at
  // zip_file_add.
  ASSERT_EQ(zip_close(archive), 0) << zip_strerror(archive);
}

std::string container_xml(const std::string& package_path) {
  return "<?xml version=\"1.0\"?>\n"
         "<container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">"
         "<rootfiles><rootfile full-path=\"" +
         package_path + "\" media-type=\"application/oebps-package+xml\"/></rootfiles></container>";
}

// Values are concatenated without escaping, so callers pass text already valid in its place; this
// is what lets tests put raw markup into metadata and doctype.
std::string package_xml(const PackageDocument& package) {
  // The doctype goes between the XML declaration and the root element, the only place a DTD can
  // stand.
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + package.doctype +
                    "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\">"
                    "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">" +
                    package.metadata + "</metadata><manifest>";
  for (const ManifestItem& item : package.manifest) {
    xml += "<item id=\"" + item.id + "\" href=\"" + item.href + "\" media-type=\"" +
           item.media_type + "\"";
    // The properties attribute is written only when set, as with "nav" or "cover-image".
    if (!item.properties.empty()) xml += " properties=\"" + item.properties + "\"";
    xml += "/>";
  }
  xml += "</manifest><spine";
  // The toc attribute is how an EPUB 2 spine names its NCX manifest item; it is left out when
  // empty.
  if (!package.spine_toc.empty()) xml += " toc=\"" + package.spine_toc + "\"";
  xml += ">";
  for (const std::string& idref : package.spine) xml += "<itemref idref=\"" + idref + "\"/>";
  return xml + "</spine></package>";
}

std::string ncx_xml(const std::string& nav_points) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<ncx xmlns=\"http://www.daisy.org/z3986/2005/ncx/\" version=\"2005-1\">"
         "<head/><docTitle><text>Book</text></docTitle><navMap>" +
         nav_points + "</navMap></ncx>";
}

// children is placed inside this navPoint after its content element, which is how entries nest.
std::string nav_point(const std::string& label, const std::string& src,
                      const std::string& children) {
  return "<navPoint><navLabel><text>" + label + "</text></navLabel><content src=\"" + src + "\"/>" +
         children + "</navPoint>";
}

std::string xhtml(const std::string& body, const std::string& head) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head>" +
         head + "</head><body>" + body + "</body></html>";
}

void write_epub(const std::filesystem::path& path, const std::string& package_path,
                const PackageDocument& package, const std::vector<ZipEntry>& files) {
  // mimetype comes first and uncompressed, then the container and the package document, then the
  // caller's files in their given order.
  std::vector<ZipEntry> entries{{"mimetype", "application/epub+zip", false},
                                {"META-INF/container.xml", container_xml(package_path)},
                                {package_path, package_xml(package)}};
  entries.insert(entries.end(), files.begin(), files.end());
  write_zip(path, entries);
}

quillspire_lib::Result<quillspire_lib::parser::ParseResult> parse_epub(
    const std::filesystem::path& path, const quillspire_lib::parser::EpubReadLimits& limits,
    std::string* warnings) {
  // parse takes a connection; a default-constructed one is passed, and only the parse result is
  // returned.
  quillspire_lib::db::Connection unused;
  // stderr is caught for the whole parse so warnings stay out of the test output; they are handed
  // back only when warnings is non-null.
  testing::internal::CaptureStderr();
  auto result = quillspire_lib::parser::EpubParser(limits).parse(path, 1, unused);
  const std::string caught = testing::internal::GetCapturedStderr();
  if (warnings != nullptr) *warnings = caught;
  return result;
}

}  // namespace quillspire_test
