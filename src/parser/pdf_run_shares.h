// Which run of pages a PDF reading worker takes next. Each worker reads through a document of
// its own, and a document keeps every page it has walked past in its page tree, so a worker
// that ranged over the whole book would hold the whole tree. The runs are therefore cut into
// one contiguous share per worker, taken from the front; a worker whose share is done takes
// the last run of the largest share left, so no run waits for a slow or missing worker and
// no document walks much past the end of the share it helps with.
#pragma once

#include <mutex>
#include <optional>
#include <vector>

namespace quillspire_lib::parser {

class PdfRunShares {
 public:
  // `runs` runs shared by `workers` workers (at least one).
  PdfRunShares(int runs, unsigned workers);

  // The next run for worker `worker` (below the workers given), none once every run is taken.
  std::optional<int> take(unsigned worker);

 private:
  struct Share {
    int next;
    int end;
    int left() const { return end - next; }
  };

  std::mutex mutex_;
  std::vector<Share> shares_;
};

}  // namespace quillspire_lib::parser
