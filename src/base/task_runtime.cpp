// Worker pool over standalone asio: tasks are posted to a thread pool, delayed tasks wait on
// a timer of the same pool.
#include "base/task_runtime.h"
#include "base/diagnostic.h"

#define ASIO_STANDALONE
#include <asio.hpp>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <thread>

namespace quillspire_lib {

struct TaskRuntime::Impl {
  explicit Impl(std::size_t threads) : pool(threads) {}
  asio::thread_pool pool;
};

TaskRuntime::TaskRuntime(std::size_t threads)
    : impl_(std::make_unique<Impl>(std::max<std::size_t>(threads, 1))) {}

TaskRuntime::~TaskRuntime() {
  impl_->pool.stop();
  impl_->pool.join();
}

void TaskRuntime::run_guarded(const std::function<void()>& task) {
  try {
    task();
  } catch (const std::exception& e) {
    write_diagnostic_line(std::string("task failed: ") + e.what());
  } catch (...) {
    write_diagnostic_line("task failed with an unknown error");
  }
}

void TaskRuntime::spawn(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    ++in_flight_;
  }
  asio::post(impl_->pool, [this, task = std::move(task)]() mutable {
    run_guarded(task);
    // Drop what the task holds (an application handle, say) before it counts as finished,
    // so whoever waits for idleness holds the last reference, never a worker thread.
    task = nullptr;
    finish_one();
  });
}

void TaskRuntime::spawn_after(std::chrono::milliseconds delay, std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    ++in_flight_;
  }
  auto timer = std::make_shared<asio::steady_timer>(impl_->pool.get_executor(), delay);
  timer->async_wait([this, timer, task = std::move(task)](const std::error_code&) mutable {
    run_guarded(task);
    task = nullptr;
    finish_one();
  });
}

void TaskRuntime::finish_one() {
  std::lock_guard lock(mutex_);
  if (--in_flight_ == 0) idle_.notify_all();
}

void TaskRuntime::wait_idle() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return in_flight_ == 0; });
}

std::size_t TaskRuntime::in_flight() const {
  std::lock_guard lock(mutex_);
  return in_flight_;
}

std::size_t default_worker_threads() {
  const unsigned cores = std::thread::hardware_concurrency();
  return std::max<std::size_t>(8, cores * 2);
}

}  // namespace quillspire_lib
