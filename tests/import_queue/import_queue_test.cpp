// The bounded import queue: order, the limit, and that the limit holds while many takers race.
#include "import_queue/import_queue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using quillspire_lib::import_queue::ImportQueue;
using quillspire_lib::import_queue::ImportSlot;
using quillspire_lib::import_queue::ImportTask;

ImportTask task_of(int32_t book_id) {
  ImportTask task;
  task.book_id = book_id;
  task.file_path = "/books/" + std::to_string(book_id) + ".txt";
  return task;
}

std::optional<int32_t> take(const ImportQueue& queue) {
  auto next = queue.dequeue();
  EXPECT_TRUE(next.ok());
  if (!next.ok() || !next->has_value()) return std::nullopt;
  return (*next)->book_id;
}

TEST(ImportQueue, GivesTasksInOrderUpToTheLimitAndMarksThemActive) {
  ImportQueue queue(3);
  for (int32_t id = 1; id <= 5; ++id) ASSERT_TRUE(queue.enqueue(task_of(id)).ok());
  EXPECT_EQ(take(queue), 1);
  EXPECT_EQ(take(queue), 2);
  EXPECT_EQ(take(queue), 3);
  EXPECT_EQ(queue.active_count(), 3u);
  // Three active: nothing more even though two wait.
  EXPECT_EQ(take(queue), std::nullopt);
  EXPECT_EQ(queue.queue_size(), 2u);

  ASSERT_TRUE(queue.mark_completed(2).ok());
  EXPECT_EQ(take(queue), 4);
  EXPECT_EQ(take(queue), std::nullopt);
  EXPECT_TRUE(queue.holds(5));
  EXPECT_TRUE(queue.holds(4));
  EXPECT_FALSE(queue.holds(2));
}

TEST(ImportQueue, EdgeCasesOfTheActiveSet) {
  ImportQueue queue(3);
  EXPECT_EQ(take(queue), std::nullopt);  // empty, nothing active

  ASSERT_TRUE(queue.mark_active(task_of(7)).ok());
  ASSERT_TRUE(queue.mark_active(task_of(7)).ok());
  EXPECT_EQ(queue.active_count(), 1u);   // the later task replaced the first
  EXPECT_EQ(take(queue), std::nullopt);  // empty queue, whatever is active

  ASSERT_TRUE(queue.mark_completed(99).ok());  // not active: nothing changes
  EXPECT_EQ(queue.active_count(), 1u);

  ImportQueue closed(0);
  ASSERT_TRUE(closed.enqueue(task_of(1)).ok());
  EXPECT_EQ(take(closed), std::nullopt);
  EXPECT_EQ(closed.queue_size(), 1u);
}

TEST(ImportQueue, CopiesShareTheirCollections) {
  ImportQueue queue(3);
  const ImportQueue copy = queue;
  ASSERT_TRUE(queue.enqueue(task_of(1)).ok());
  EXPECT_EQ(copy.queue_size(), 1u);
  EXPECT_EQ(take(copy), 1);
  EXPECT_EQ(queue.active_count(), 1u);
}

// Many takers dequeue and complete at once: a task is given out exactly once and the number
// of tasks between being taken and being completed never exceeds the limit.
TEST(ImportQueue, LimitHoldsWhileTakersRace) {
  auto queue = std::make_shared<ImportQueue>(3);
  constexpr int kTasks = 300;
  for (int32_t id = 1; id <= kTasks; ++id) ASSERT_TRUE(queue->enqueue(task_of(id)).ok());

  std::atomic<int> running{0}, peak{0}, done{0};
  std::mutex seen_mutex;
  std::multiset<int32_t> seen;
  std::vector<std::thread> takers;
  for (int t = 0; t < 8; ++t) {
    takers.emplace_back([&] {
      while (done.load() < kTasks) {
        auto next = queue->dequeue();
        if (!next.ok() || !next->has_value()) {
          std::this_thread::yield();
          continue;
        }
        const int now = ++running;
        int expected = peak.load();
        while (now > expected && !peak.compare_exchange_weak(expected, now)) {
        }
        {
          std::lock_guard lock(seen_mutex);
          seen.insert((*next)->book_id);
        }
        std::this_thread::yield();
        --running;
        ImportSlot slot(queue, (*next)->book_id);  // released at the end of this scope
        ++done;
      }
    });
  }
  for (auto& taker : takers) taker.join();
  EXPECT_LE(peak.load(), 3);
  EXPECT_EQ(seen.size(), static_cast<std::size_t>(kTasks));
  for (int32_t id = 1; id <= kTasks; ++id) EXPECT_EQ(seen.count(id), 1u) << id;
  EXPECT_EQ(queue->active_count(), 0u);
  EXPECT_EQ(queue->queue_size(), 0u);
}

TEST(ImportSlot, ReleasesOnEveryPathOnce) {
  auto queue = std::make_shared<ImportQueue>(3);
  ASSERT_TRUE(queue->mark_active(task_of(1)).ok());
  ASSERT_TRUE(queue->mark_active(task_of(2)).ok());
  try {
    ImportSlot slot(queue, 1);
    throw std::runtime_error("parser blew up");
  } catch (const std::runtime_error&) {
  }
  EXPECT_FALSE(queue->holds(1));
  {
    ImportSlot slot(queue, 2);
    slot.release();
    ASSERT_TRUE(queue->mark_active(task_of(2)).ok());  // the id is active again
  }  // an already released guard does not remove the new entry
  EXPECT_TRUE(queue->holds(2));
}

}  // namespace
