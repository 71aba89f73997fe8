// The queue loop on the runtime: every waiting book runs once, never more than the limit at
// a time, slots come back even when a book task throws, and the loops end when idle.
#include "async_import/import_loop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "support/test_support.h"

namespace {

using namespace std::chrono_literals;
using quillspire_lib::App;
using quillspire_lib::async_import::run_import_loop;
using quillspire_lib::import_queue::ImportQueue;
using quillspire_lib::import_queue::ImportTask;

struct Recorder {
  std::mutex mutex;
  std::map<int32_t, int> runs;
  int running = 0;
  int peak = 0;

  void enter(int32_t book_id) {
    std::lock_guard lock(mutex);
    ++runs[book_id];
    peak = std::max(peak, ++running);
  }
  void leave() {
    std::lock_guard lock(mutex);
    --running;
  }
};

void enqueue_books(ImportQueue& queue, int count) {
  for (int32_t id = 1; id <= count; ++id) {
    ImportTask task;
    task.book_id = id;
    ASSERT_TRUE(queue.enqueue(task).ok());
  }
}

// Six books accepted together, each with its own loop, as six imports would start them.
TEST(ImportLoop, RunsEveryBookOnceWithAtMostThreeAtATime) {
  quillspire_test::TestApp test;
  auto queue = std::make_shared<ImportQueue>(3);
  enqueue_books(*queue, 6);
  Recorder recorder;
  auto work = [&](const App&, const ImportTask& task) {
    recorder.enter(task.book_id);
    std::this_thread::sleep_for(100ms);
    recorder.leave();
  };
  for (int loop = 0; loop < 6; ++loop) run_import_loop(test.shared(), queue, work, 20ms);
  test.app().wait_until_idle();

  EXPECT_EQ(recorder.peak, 3);
  ASSERT_EQ(recorder.runs.size(), 6u);
  for (const auto& [id, count] : recorder.runs) EXPECT_EQ(count, 1) << id;
  EXPECT_EQ(queue->queue_size(), 0u);
  EXPECT_EQ(queue->active_count(), 0u);
}

TEST(ImportLoop, ABookTaskThatThrowsStillReleasesItsSlot) {
  quillspire_test::TestApp test;
  auto queue = std::make_shared<ImportQueue>(1);
  enqueue_books(*queue, 3);
  std::atomic<int> ran{0};
  auto work = [&](const App&, const ImportTask& task) {
    ++ran;
    if (task.book_id != 3) throw std::runtime_error("book task failed");
  };
  run_import_loop(test.shared(), queue, work, 20ms);
  test.app().wait_until_idle();

  // With one slot, the later books could only start because the throwing ones gave theirs back.
  EXPECT_EQ(ran.load(), 3);
  EXPECT_EQ(queue->active_count(), 0u);
}

}  // namespace
