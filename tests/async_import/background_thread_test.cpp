// An import's thread: nicer than its caller, the caller left as it was, failures passed on.
#include "async_import/background_thread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <thread>

namespace quillspire_lib::async_import {
namespace {

TEST(BackgroundThread, RunsTheWorkNicerThanTheCallerAndLeavesTheCallerAsItWas) {
  const int caller = thread_niceness();
  int seen = caller;
  std::thread::id worker;
  run_at_background_priority([&] {
    seen = thread_niceness();
    worker = std::this_thread::get_id();
    // What the work starts is as nice as the work.
    std::thread([&] { EXPECT_EQ(thread_niceness(), seen); }).join();
  });
  EXPECT_EQ(seen, std::min(caller + kImportNiceness, 19));
  EXPECT_NE(worker, std::this_thread::get_id());
  EXPECT_EQ(thread_niceness(), caller);
}

TEST(BackgroundThread, PassesOnWhatTheWorkThrew) {
  EXPECT_THROW(run_at_background_priority([] { throw std::runtime_error("out of memory"); }),
               std::runtime_error);
}

}  // namespace
}  // namespace quillspire_lib::async_import
