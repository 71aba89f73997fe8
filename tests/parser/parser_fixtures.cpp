// Parser test fixtures. PDF files are written object by object, recording each object's offset
// for the cross-reference table; paragraphs are set far apart so that text extraction sees
// separate blocks.
#include "parser/parser_fixtures.h"

#include <cstdio>
#include <fstream>

namespace quillspire_test {

// Binary mode stops newline translation, so the bytes land exactly. The temporary stream closes at
// the end of the statement, so the file is complete before the path is returned.
std::filesystem::path write_file(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path;
}

std::vector<std::string> block_texts(const quillspire_lib::parser::ChapterData& chapter) {
  std::vector<std::string> texts;
  // at(0) throws std::out_of_range on a block with no runs, which fails the test instead of
  // reading past the end.
  for (const auto& block : chapter.blocks) texts.push_back(block.runs.at(0).text);
  return texts;
}

std::vector<std::string> chapter_titles(const quillspire_lib::parser::ParseResult& result) {
  std::vector<std::string> titles;
  for (const auto& chapter : result.chapters) titles.push_back(chapter.title);
  return titles;
}

namespace {

// Only the PDF string delimiters and the backslash get a backslash in front; for example a(b)
// becomes a\(b\). Every other byte passes unchanged.
std::string escape_pdf_string(const std::string& text) {
  std::string escaped;
  for (char c : text) {
    if (c == '(' || c == ')' || c == '\\') escaped.push_back('\\');
    escaped.push_back(c);
  }
  return escaped;
}

// Td moves are relative. Each line steps down 15 units and each paragraph end steps a further 30.
// A two-line paragraph starting at y 740 sets its lines at 740 and 725, and the next paragraph
// starts at 680: a 45-unit gap against 15 between lines.
std::string page_content(const PdfPage& page) {
  std::string content = "BT /F1 12 Tf 72 740 Td\n";
  for (const auto& paragraph : page) {
    for (const std::string& line : paragraph) {
      content += "(" + escape_pdf_string(line) + ") Tj 0 -15 Td\n";
    }
    content += "0 -30 Td\n";
  }
  content += "ET\n";
  return content;
}

}  // namespace

// Objects are numbered 1 for the catalog, 2 for the page tree and 3 for the font. Page i is object
// 4+2i and its content stream is 5+2i, so two pages give kids "4 0 R 6 0 R" with contents 5 and 7.
std::string make_text_pdf(const std::vector<PdfPage>& pages, bool locked) {
  std::vector<std::string> objects;
  std::string kids;
  const std::size_t first_page = 4;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    kids += std::to_string(first_page + 2 * i) + " 0 R ";
  }
  objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
  objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) +
                    " >>");
  objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const std::string content = page_content(pages[i]);
    objects.push_back(
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R "
        ">> >> /Contents " +
        std::to_string(first_page + 2 * i + 1) + " 0 R >>");
    // /Length counts every byte of the content, including the newline after ET, placed between
    // "stream\n" and "endstream".
    objects.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
                      "endstream");
  }
  std::string pdf = "%PDF-1.4\n";
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    // The offset is taken before the object is appended, so it points at that object's "N 0 obj"
    // line.
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const std::size_t xref = pdf.size();
  // The subsection starts at object 0 and counts one more than the objects. Entry 0 is the head of
  // the free list, with generation 65535.
  pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (std::size_t offset : offsets) {
    char entry[32];
    // Each entry must be exactly 20 bytes: a ten-digit offset, a five-digit generation, 'n' and a
    // space before the newline.
    std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
    pdf += entry;
  }
  // A standard security handler whose stored user key no password derives, the empty one
  // included: readers see a document they cannot open.
  const std::string encrypt =
      locked ? " /Encrypt << /Filter /Standard /V 1 /R 2 /Length 40 /P -4 /O <" +
                   std::string(64, 'a') + "> /U <" + std::string(64, 'b') + "> >> /ID [<" +
                   std::string(32, 'c') + "> <" + std::string(32, 'c') + ">]"
             : "";
  // startxref points at the byte offset where the "xref" keyword was written.
  pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R" + encrypt +
         " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

}  // namespace quillspire_test
