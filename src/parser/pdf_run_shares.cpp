/*
 * Splits a count of page runs into one contiguous share per worker and hands them out under a
 * mutex: a worker takes from the front of its own share, then from the back of the largest share
 * left.
 */
#include "parser/pdf_run_shares.h"

#include <algorithm>

namespace quillspire_lib::parser {

PdfRunShares::PdfRunShares(int runs, unsigned workers) {
  const int count = static_cast<int>(std::max(workers, 1U));
  runs = std::max(runs, 0);
  shares_.reserve(static_cast<std::size_t>(count));
  // With 10 runs and 3 workers the shares are [0,3), [3,6) and [6,10).
  for (int k = 0; k < count; ++k) {
    // 64 bits: runs * count stays exact for any page count poppler gives.
    shares_.push_back({static_cast<int>(static_cast<long long>(runs) * k / count),
                       static_cast<int>(static_cast<long long>(runs) * (k + 1) / count)});
  }
}

std::optional<int> PdfRunShares::take(unsigned worker) {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (worker < shares_.size() && shares_[worker].left() > 0) return shares_[worker].next++;
  const auto largest =
      std::max_element(shares_.begin(), shares_.end(),
                       [](const Share& a, const Share& b) { return a.left() < b.left(); });
  if (largest == shares_.end() || largest->left() <= 0) return std::nullopt;
  // Taking from the end leaves the owner's front alone: [6,10) gives 9.
  return --largest->end;
}

}  // namespace quillspire_lib::parser
