// PDF text through poppler-cpp. The library's own diagnostics are routed away from the standard
// error stream: damaged files make it print a line per broken object, which says nothing a
// reader of this program's diagnostics could act on. A whole book's pages are read by several
// threads, each over a document of its own (one poppler document is not for several threads),
// taking runs of pages in the book's order (parser/pdf_run_window.h).
#include "parser/pdf_text.h"

#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-page.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <exception>
#include <filesystem>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "parser/pdf_run_window.h"

namespace quillspire_lib::parser {
namespace {

constexpr const char* kNotLoadedText = "无法打开文档（文件已损坏或不是 PDF）";
constexpr const char* kLockedText = "文档已加密，需要密码";
constexpr const char* kTooLargeText = "文件过大";

void discard_poppler_message(const std::string& /*message*/, void* /*closure*/) {}

void quiet_poppler() {
  static std::once_flag once;
  std::call_once(once, [] { poppler::set_debug_error_function(discard_poppler_message, nullptr); });
}

// Reading order, with a blank line between the text blocks poppler finds. The physical layout
// keeps the column padding inside lines and sets running heads on the line of the page number,
// so books laid out in print lose the headings that the chapter detector looks for.
constexpr auto kLayout = poppler::page::non_raw_non_physical_layout;

using Document = std::unique_ptr<poppler::document>;

Result<Document> checked(Document document) {
  if (!document) return err(kNotLoadedText);
  if (document->is_locked()) return err(kLockedText);
  return document;
}

// The document reads the bytes in place: the caller keeps them while it lives.
Result<Document> open_document(std::string_view bytes) {
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return err(kTooLargeText);
  return checked(Document(
      poppler::document::load_from_raw_data(bytes.data(), static_cast<int>(bytes.size()))));
}

// The document reads the file itself, as it needs its parts.
Result<Document> open_document(const std::filesystem::path& path) {
  return checked(Document(poppler::document::load_from_file(path.string())));
}

// Opens one more document of the same PDF, for one more worker.
using DocumentOpener = std::function<Result<Document>()>;

// Appends the page's text and the blank line that ends it; a page without text adds nothing.
void append_page(poppler::document& document, int index, std::string& text) {
  std::unique_ptr<poppler::page> page(document.create_page(index));
  if (!page) return;
  const poppler::byte_array utf8 = page->text(poppler::rectf(), kLayout).to_utf8();
  std::string_view page_text(utf8.data(), utf8.size());
  // A page ends a paragraph: its closing form feed becomes a blank line, so no form feed is
  // left inside a paragraph that runs to the foot of the page.
  while (!page_text.empty() && (page_text.back() == '\f' || page_text.back() == '\n')) {
    page_text.remove_suffix(1);
  }
  if (page_text.empty()) return;
  text.append(page_text);
  text.append("\n\n");
}

// The pages in runs of `pages_per_run`, taken in order by `workers`, at most
// kRunsAheadPerWorker of them each ahead of the first run not handed on (parser/pdf_run_window.h).
// The worker that reads a run makes its piece from the text at once (`make`), so a run waiting
// for an earlier one is held in its final form only; each piece has its own slot until it and
// every piece before it are made, and is then handed on, so the pages keep their order.
template <class Piece>
class PageRuns {
 public:
  PageRuns(int pages, int pages_per_run, unsigned workers,
           const std::function<Piece(std::string&&)>& make,
           const std::function<bool(Piece&&)>& on_piece)
      : pages_(pages),
        per_run_(std::max(1, pages_per_run)),
        pieces_(static_cast<std::size_t>((pages + per_run_ - 1) / per_run_)),
        read_(pieces_.size(), 0),
        make_(make),
        on_piece_(on_piece),
        window_(count(), static_cast<int>(workers) * kRunsAheadPerWorker) {}

  int count() const { return static_cast<int>(pieces_.size()); }

  // Extracts runs until none is left. An exception (out of memory) is kept for the caller and
  // stops every worker: the run it was in stays unread, and the window would wait for it.
  void work(poppler::document& document) noexcept {
    try {
      for (auto run = window_.take(); run && !stopped_; run = window_.take()) {
        std::string text;
        const int end = std::min(pages_, (*run + 1) * per_run_);
        for (int index = *run * per_run_; index < end; ++index) append_page(document, index, text);
        hand_on(static_cast<std::size_t>(*run), make_(std::move(text)));
      }
    } catch (...) {
      {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (!failure_) failure_ = std::current_exception();
      }
      window_.stop();
    }
  }

  // Rethrows what ended a worker; otherwise every run was handed on.
  void finish() const {
    if (failure_) std::rethrow_exception(failure_);
  }

 private:
  // Keeps the run's piece and hands on every piece that is made and has none unmade before it.
  void hand_on(std::size_t run, Piece&& piece) {
    const std::lock_guard<std::mutex> lock(mutex_);
    pieces_[run] = std::move(piece);
    read_[run] = 1;
    for (; handed_ < pieces_.size() && read_[handed_] != 0 && !stopped_; ++handed_) {
      stopped_ = !on_piece_(std::move(pieces_[handed_]));
      Piece().swap(pieces_[handed_]);
    }
    if (stopped_) window_.stop();
    window_.handed_on_before(static_cast<int>(handed_));
  }

  // Two runs a worker: one being read while the one it read last waits for the runs before it.
  static constexpr int kRunsAheadPerWorker = 2;

  const int pages_;
  const int per_run_;
  std::vector<Piece> pieces_;
  std::vector<char> read_;
  std::size_t handed_ = 0;
  const std::function<Piece(std::string&&)>& make_;
  const std::function<bool(Piece&&)>& on_piece_;
  PdfRunWindow window_;
  std::mutex mutex_;
  std::atomic<bool> stopped_{false};  // the pieces are not wanted any more
  std::exception_ptr failure_;
};

}  // namespace

unsigned default_pdf_workers() {
  return std::clamp(std::thread::hardware_concurrency(), 1U, kMaxPdfWorkers);
}

Result<std::string> extract_pdf_text(std::string_view bytes) {
  return extract_pdf_text(bytes, PdfExtraction{});
}

Result<std::string> extract_pdf_text(std::string_view bytes, const PdfExtraction& how) {
  std::string text;
  QS_TRY_VOID(extract_pdf_text(bytes, how, [&](std::string&& run) { text.append(run); }));
  return text;
}

namespace {

template <class Piece>
Result<void> extract_pieces(const DocumentOpener& open, const PdfExtraction& how,
                            const std::function<Piece(std::string&&)>& make,
                            const std::function<bool(Piece&&)>& on_piece) {
  quiet_poppler();
  QS_TRY(document, open());
  const int pages = document->pages();
  const int per_run = std::max(1, how.pages_per_run);
  const int run_count = (pages + per_run - 1) / per_run;
  const unsigned workers =
      std::min(std::max(how.workers, 1U), static_cast<unsigned>(std::max(1, run_count)));
  PageRuns<Piece> runs(pages, per_run, workers, make, on_piece);
  const unsigned helpers = workers - 1;
  {
    std::vector<std::jthread> threads;
    for (unsigned k = 0; k < helpers; ++k) {
      try {
        threads.emplace_back([&]() noexcept {
          // Every load of the same PDF reads as the first did; should one still fail (or run
          // out of memory), this worker takes no run and the others read them all.
          try {
            auto own = open();
            if (own) runs.work(**own);
          } catch (...) {
          }
        });
      } catch (const std::system_error&) {
        break;  // no more threads to be had: fewer workers share the runs
      }
    }
    runs.work(*document);
  }  // the helpers are joined here
  runs.finish();
  return {};
}

}  // namespace

Result<void> extract_pdf_text(std::string_view bytes, const PdfExtraction& how,
                              const std::function<void(std::string&&)>& on_text) {
  const std::function<std::string(std::string &&)> keep = [](std::string&& text) {
    return std::move(text);
  };
  const std::function<bool(std::string &&)> hand_on = [&](std::string&& text) {
    on_text(std::move(text));
    return true;
  };
  return extract_pieces<std::string>([&] { return open_document(bytes); }, how, keep, hand_on);
}

Result<void> extract_pdf_blocks(const std::filesystem::path& path, const PdfExtraction& how,
                                const std::function<std::vector<BlockData>(std::string&&)>& make,
                                const std::function<bool(std::vector<BlockData>&&)>& on_blocks) {
  return extract_pieces<std::vector<BlockData>>([&] { return open_document(path); }, how, make,
                                                on_blocks);
}

Result<std::string> extract_pdf_text(const std::filesystem::path& path,
                                     const std::function<bool(const std::string&)>& enough) {
  quiet_poppler();
  QS_TRY(document, open_document(path));
  std::string text;
  const int pages = document->pages();
  for (int index = 0; index < pages; ++index) {
    const std::size_t before = text.size();
    append_page(*document, index, text);
    if (text.size() != before && enough(text)) break;
  }
  return text;
}

}  // namespace quillspire_lib::parser
