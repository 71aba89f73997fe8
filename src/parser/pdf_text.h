// Text extraction from a PDF, over poppler-cpp: the PDF parser and the import's pre-check both
// use it.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "parser/mod.h"

namespace quillspire_lib::parser {

// Each worker reads through a document of its own, and a document keeps every page it has
// walked past, with the objects and fonts it read (about 5 MiB for a book of 2,415 pages): two
// workers read a long book in half the time of one, and each more would cost as much again.
inline constexpr unsigned kMaxPdfWorkers = 2;

// The machine's hardware threads, at most kMaxPdfWorkers.
unsigned default_pdf_workers();

// How a whole document's pages are shared out: `workers` threads (the caller's among them),
// each over a document of its own, take runs of `pages_per_run` pages in the book's order.
struct PdfExtraction {
  unsigned workers = default_pdf_workers();
  int pages_per_run = 16;
};

// All text of the document, page after page, in reading order: text blocks and pages are
// separated by a blank line. The error text says why nothing could be
// read (damaged, encrypted or not a PDF at all).
Result<std::string> extract_pdf_text(std::string_view bytes);
Result<std::string> extract_pdf_text(std::string_view bytes, const PdfExtraction& how);
// The same text handed to `on_text` in pieces of whole pages, in the pages' order, each as soon
// as it and every piece before it are read, so that the whole text is never held at once.
// Called under a lock, from whichever worker finished a piece.
Result<void> extract_pdf_text(std::string_view bytes, const PdfExtraction& how,
                              const std::function<void(std::string&&)>& on_text);
// The same for the PDF file at `path`, which each worker's document reads itself as it needs
// its parts (the file is never held whole), each piece's text made into blocks by `make` in the
// worker that read it (so several pieces are made at once, and a piece waiting for an earlier
// one is held as blocks only), and the blocks handed to `on_blocks` in the pages' order; once
// it answers false, no more pages are read.
Result<void> extract_pdf_blocks(const std::filesystem::path& path, const PdfExtraction& how,
                                const std::function<std::vector<BlockData>(std::string&&)>& make,
                                const std::function<bool(std::vector<BlockData>&&)>& on_blocks);
// The text of the PDF file at `path`, which the document reads itself as it needs its parts,
// ending after the first page at which `enough` holds for the text taken so far.
Result<std::string> extract_pdf_text(const std::filesystem::path& path,
                                     const std::function<bool(const std::string&)>& enough);

}  // namespace quillspire_lib::parser
