/*
 * Hands out page runs in order under a mutex; take waits on a condition variable until its run
 * lies inside the window or nothing is left, and handing on or stopping wakes every waiter.
 */
#include "parser/pdf_run_window.h"

#include <algorithm>

namespace quillspire_lib::parser {

PdfRunWindow::PdfRunWindow(int runs, int window)
    : runs_(std::max(runs, 0)), window_(std::max(window, 1)) {}

std::optional<int> PdfRunWindow::take() {
  std::unique_lock lock(mutex_);
  // With a window of 4 and nothing handed on, runs 0 to 3 go out and run 4 waits.
  moved_.wait(lock, [&] { return stopped_ || next_ >= runs_ || next_ < handed_ + window_; });
  if (stopped_ || next_ >= runs_) return std::nullopt;
  return next_++;
}

void PdfRunWindow::handed_on_before(int run) {
  {
    const std::lock_guard lock(mutex_);
    handed_ = std::max(handed_, run);
  }
  moved_.notify_all();
}

void PdfRunWindow::stop() {
  {
    const std::lock_guard lock(mutex_);
    stopped_ = true;
  }
  moved_.notify_all();
}

}  // namespace quillspire_lib::parser
