// The asynchronous runtime: a pool of worker threads for task commands, import loops and
// book tasks, with delayed tasks that hold no thread while they wait. It counts the tasks
// that are queued, waiting or running, so a headless front end can wait until all are done.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>

namespace quillspire_lib {

class TaskRuntime {
 public:
  explicit TaskRuntime(std::size_t threads);
  ~TaskRuntime();
  TaskRuntime(const TaskRuntime&) = delete;
  TaskRuntime& operator=(const TaskRuntime&) = delete;

  void spawn(std::function<void()> task);
  void spawn_after(std::chrono::milliseconds delay, std::function<void()> task);

  // Blocks until no task is queued, delayed or running.
  void wait_idle();
  std::size_t in_flight() const;

 private:
  struct Impl;
  void finish_one();
  void run_guarded(const std::function<void()>& task);

  std::unique_ptr<Impl> impl_;
  mutable std::mutex mutex_;
  std::condition_variable idle_;
  std::size_t in_flight_ = 0;
};

// The default number of worker threads: enough that blocking work (parsing, a file dialog,
// a request in flight) never starves the others on a small machine.
std::size_t default_worker_threads();

}  // namespace quillspire_lib
