#include "parser/pdf_run_shares.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace quillspire_lib::parser {
namespace {

// Takes every run, the workers in turn (a worker that got none is left out of later turns);
// returns the runs each worker took, in the order it took them.
std::vector<std::vector<int>> take_all(PdfRunShares& shares, unsigned workers,
                                       const std::vector<unsigned>& absent = {}) {
  std::vector<std::vector<int>> taken(workers);
  std::vector<bool> done(workers, false);
  for (unsigned k : absent) done[k] = true;
  while (std::count(done.begin(), done.end(), false) > 0) {
    for (unsigned k = 0; k < workers; ++k) {
      if (done[k]) continue;
      const auto run = shares.take(k);
      if (run) {
        taken[k].push_back(*run);
      } else {
        done[k] = true;
      }
    }
  }
  return taken;
}

// Every run is taken exactly once, however many workers share them (never more workers than
// runs), and each worker starts at the front of its own contiguous share.
TEST(PdfRunShares, EveryRunIsTakenOnceAndEachWorkerStartsOnItsOwnShare) {
  struct Case {
    int runs;
    unsigned workers;
  };
  for (const Case c : {Case{0, 1}, Case{1, 1}, Case{7, 1}, Case{7, 3}, Case{151, 4}, Case{4, 4}}) {
    PdfRunShares shares(c.runs, c.workers);
    const auto taken = take_all(shares, c.workers);
    std::vector<int> all;
    for (unsigned k = 0; k < c.workers; ++k) {
      all.insert(all.end(), taken[k].begin(), taken[k].end());
      const int first = static_cast<int>(static_cast<long long>(c.runs) * k / c.workers);
      const int end = static_cast<int>(static_cast<long long>(c.runs) * (k + 1) / c.workers);
      if (first < end) {
        ASSERT_FALSE(taken[k].empty());
        EXPECT_EQ(taken[k].front(), first) << c.runs << " runs, worker " << k;
      }
    }
    std::sort(all.begin(), all.end());
    std::vector<int> expected(static_cast<std::size_t>(c.runs));
    for (int i = 0; i < c.runs; ++i) expected[static_cast<std::size_t>(i)] = i;
    EXPECT_EQ(all, expected) << c.runs << " runs, " << c.workers << " workers";
  }
}

// Workers that take turns evenly stay inside their shares: no document walks past its own.
TEST(PdfRunShares, EvenWorkersReachNoFurtherThanTheirShares) {
  PdfRunShares shares(100, 4);
  const auto taken = take_all(shares, 4);
  for (unsigned k = 0; k < 4; ++k) {
    ASSERT_EQ(taken[k].size(), 25U);
    for (std::size_t i = 0; i < taken[k].size(); ++i) {
      EXPECT_EQ(taken[k][i], static_cast<int>(25 * k + i));
    }
  }
}

// A worker that never starts (its document could not be opened) leaves its share to the
// others, who take it from the back, and no run is lost.
TEST(PdfRunShares, AShareWithoutItsWorkerIsTakenByTheOthersFromTheBack) {
  PdfRunShares shares(12, 3);
  const auto taken = take_all(shares, 3, {1});
  EXPECT_TRUE(taken[1].empty());
  std::vector<int> stolen;
  for (unsigned k : {0U, 2U}) {
    for (int run : taken[k]) {
      if (run >= 4 && run < 8) stolen.push_back(run);
    }
  }
  ASSERT_EQ(stolen.size(), 4U);
  // Taken from the back: the first stolen run is the share's last.
  EXPECT_TRUE(std::find(stolen.begin(), stolen.end(), 7) != stolen.end());
  std::sort(stolen.begin(), stolen.end());
  EXPECT_EQ(stolen, (std::vector<int>{4, 5, 6, 7}));
}

}  // namespace
}  // namespace quillspire_lib::parser
