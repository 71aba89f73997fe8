// The command thread: work runs one piece at a time in the order it was handed over (from one
// thread or several), off the thread that handed it over; work queued before the thread ends
// still runs, draining waits for everything handed over before, and a failing piece does not
// stop the ones behind it.
#include "base/command_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace quillspire_test {
namespace {

using quillspire_lib::CommandThread;

TEST(CommandThread, RunsWorkInOrderOnePieceAtATimeOffTheCallersThread) {
  std::vector<int> order;  // touched by the command thread only
  std::atomic<int> running{0};
  std::atomic<bool> overlapped{false};
  std::promise<std::thread::id> where;
  {
    CommandThread commands;
    commands.post([&] { where.set_value(std::this_thread::get_id()); });
    for (int i = 0; i < 500; ++i) {
      commands.post([&, i] {
        if (running.fetch_add(1) != 0) overlapped = true;
        order.push_back(i);
        running.fetch_sub(1);
      });
    }
  }
  EXPECT_NE(where.get_future().get(), std::this_thread::get_id());
  EXPECT_FALSE(overlapped);
  ASSERT_EQ(order.size(), 500u);
  for (int i = 0; i < 500; ++i) EXPECT_EQ(order[i], i);
}

TEST(CommandThread, KeepsEachSendersOrderWhenSeveralThreadsHandWorkOver) {
  std::map<int, std::vector<int>> seen;  // sender -> its pieces, as they ran
  {
    CommandThread commands;
    std::vector<std::thread> senders;
    for (int sender = 0; sender < 4; ++sender) {
      senders.emplace_back([&, sender] {
        for (int i = 0; i < 200; ++i) commands.post([&, sender, i] { seen[sender].push_back(i); });
      });
    }
    for (auto& t : senders) t.join();
  }
  ASSERT_EQ(seen.size(), 4u);
  for (const auto& [sender, pieces] : seen) {
    ASSERT_EQ(pieces.size(), 200u) << sender;
    for (int i = 0; i < 200; ++i) EXPECT_EQ(pieces[i], i) << sender;
  }
}

TEST(CommandThread, DrainReturnsOnlyOnceEverythingHandedOverBeforeHasRun) {
  CommandThread commands;
  std::atomic<bool> draining{false};
  std::atomic<int> ran{0};
  // The first piece holds the rest back until the caller is about to drain.
  commands.post([&] {
    while (!draining) std::this_thread::yield();
  });
  for (int i = 0; i < 50; ++i) commands.post([&] { ++ran; });
  draining = true;
  commands.drain();
  EXPECT_EQ(ran, 50);
  // The thread goes on taking work after a drain.
  commands.post([&] { ++ran; });
  commands.drain();
  EXPECT_EQ(ran, 51);
}

TEST(CommandThread, WorkHandedOverByWorkRunsAfterItAndAFailureIsContained) {
  std::vector<std::string> order;
  std::atomic<bool> on_itself{false};
  std::atomic<bool> all_posted{false};
  {
    CommandThread commands;
    // The first piece waits until the rest is queued, so its own follow-up comes behind them
    // however the two threads are scheduled.
    commands.post([&] {
      while (!all_posted) std::this_thread::yield();
      on_itself = commands.is_current();
      commands.post([&] { order.push_back("queued by the first"); });
      order.push_back("first");
    });
    commands.post([] { throw std::runtime_error("boom"); });
    commands.post([] { throw 7; });
    commands.post([&] { order.push_back("after the failures"); });
    all_posted = true;
    EXPECT_FALSE(commands.is_current());
  }
  EXPECT_TRUE(on_itself);
  EXPECT_EQ(order,
            (std::vector<std::string>{"first", "after the failures", "queued by the first"}));
}

}  // namespace
}  // namespace quillspire_test
