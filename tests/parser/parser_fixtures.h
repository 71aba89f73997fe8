// Fixtures of the parser tests: book files written into a temporary directory, small PDF
// files of Helvetica text, and the texts of parsed chapters.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "parser/mod.h"

namespace quillspire_test {

// Writes `bytes` to `path` unchanged and returns the path.
std::filesystem::path write_file(const std::filesystem::path& path, std::string_view bytes);

// The first run's text of every block of the chapter.
std::vector<std::string> block_texts(const quillspire_lib::parser::ChapterData& chapter);

std::vector<std::string> chapter_titles(const quillspire_lib::parser::ParseResult& result);

// A page of a PDF: paragraphs, each a list of lines.

using PdfPage = std::vector<std::vector<std::string>>;

// A complete PDF with a correct cross-reference table; text is ASCII. A locked one is
// encrypted under a user password that nobody knows.
std::string make_text_pdf(const std::vector<PdfPage>& pages, bool locked = false);

}  // namespace quillspire_test
