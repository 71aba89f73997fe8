// The task runtime: every task runs once, plain or delayed, a throwing task does not take the
// runtime down, and wait_idle returns only when all are done.
#include "base/task_runtime.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>

namespace quillspire_test {
namespace {

using quillspire_lib::TaskRuntime;
using namespace std::chrono_literals;

TEST(TaskRuntime, RunsEveryTaskOnceAndWaitsForThemAll) {
  TaskRuntime runtime(4);
  std::atomic<int> ran{0};
  for (int i = 0; i < 200; ++i) {
    runtime.spawn([&] { ran.fetch_add(1); });
  }
  for (int i = 0; i < 20; ++i) {
    runtime.spawn_after(1ms, [&] { ran.fetch_add(1); });
  }
  runtime.wait_idle();
  EXPECT_EQ(ran.load(), 220);
  EXPECT_EQ(runtime.in_flight(), 0u);
}

TEST(TaskRuntime, TasksSpawnTasksAndAFailureIsContained) {
  TaskRuntime runtime(2);
  std::atomic<int> ran{0};
  runtime.spawn([&] {
    runtime.spawn([&] { ran.fetch_add(1); });
    runtime.spawn_after(2ms, [&] { ran.fetch_add(1); });
    throw std::runtime_error("boom");
  });
  runtime.spawn([] { throw 7; });
  runtime.wait_idle();
  EXPECT_EQ(ran.load(), 2);
}

}  // namespace
}  // namespace quillspire_test
