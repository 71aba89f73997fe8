// The order PDF reading workers take runs of pages in, and the window that bounds how far they
// read ahead of the runs handed on.
#include "parser/pdf_run_window.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace quillspire_lib::parser {
namespace {

// Every run is given out once, in the book's order, whatever the window, as long as the runs
// are handed on as they come.
TEST(PdfRunWindow, GivesEveryRunOnceInOrder) {
  for (const int runs : {0, 1, 7, 151}) {
    for (const int window : {0, 1, 4}) {
      PdfRunWindow order(runs, window);
      std::vector<int> taken;
      while (const auto run = order.take()) {
        taken.push_back(*run);
        order.handed_on_before(*run + 1);
      }
      std::vector<int> expected;
      for (int i = 0; i < runs; ++i) expected.push_back(i);
      EXPECT_EQ(taken, expected) << runs << " runs, window " << window;
    }
  }
}

// A worker that would read past the window waits until the first run is handed on, and a
// stopped window gives out nothing more, to a waiting worker either.
TEST(PdfRunWindow, AWorkerPastTheWindowWaitsUntilItMovesOrStops) {
  PdfRunWindow order(10, 2);
  ASSERT_EQ(order.take(), 0);
  ASSERT_EQ(order.take(), 1);
  std::atomic<int> third{-1};
  std::jthread worker([&] { third = order.take().value_or(-2); });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(third, -1) << "taken before the window moved";
  order.handed_on_before(1);
  worker.join();
  EXPECT_EQ(third, 2);

  order.handed_on_before(2);
  ASSERT_EQ(order.take(), 3);  // runs 2 and 3 now fill the window
  std::atomic<bool> ended{false};
  std::jthread waiting([&] { ended = !order.take().has_value(); });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  order.stop();
  waiting.join();
  EXPECT_TRUE(ended);
  EXPECT_FALSE(order.take());
}

}  // namespace
}  // namespace quillspire_lib::parser
