// Which run of pages a PDF reading worker takes next: the runs in the book's order, each to
// whichever worker is free, never more than a window ahead of the first run not handed on
// yet. Runs read ahead of it are held until it is, so the window bounds what a long book holds
// while it is read; a worker that would go past it waits.
#pragma once

#include <condition_variable>
#include <mutex>
#include <optional>

namespace quillspire_lib::parser {

class PdfRunWindow {
 public:
  // `runs` runs, at most `window` (at least one) taken and not handed on at once.
  PdfRunWindow(int runs, int window);

  // The next run in order, once it lies inside the window; none once every run is taken or
  // the window is stopped.
  std::optional<int> take();
  // The runs before `run` are all handed on: the window moves up to it.
  void handed_on_before(int run);
  // No more runs are given out; the workers waiting for one stop waiting.
  void stop();

 private:
  const int runs_;
  const int window_;
  std::mutex mutex_;
  std::condition_variable moved_;
  int next_ = 0;    // the next run to give out
  int handed_ = 0;  // the first run not handed on
  bool stopped_ = false;
};

}  // namespace quillspire_lib::parser
