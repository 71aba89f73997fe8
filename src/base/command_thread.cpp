// The command thread: a queue under one lock and one thread that empties it in order.
#include "base/command_thread.h"

#include <pthread.h>

#include <cassert>
#include <exception>
#include <future>

#include "base/diagnostic.h"

namespace quillspire_lib {

namespace {
// Only run() sets this flag, on the thread it starts, so on_one answers true on the thread of any
// CommandThread.
thread_local bool running_commands = false;
}  // namespace

bool CommandThread::on_one() {
  return running_commands;
}

CommandThread::CommandThread(std::string name)
    : name_(std::move(name)), thread_([this] { run(); }) {}

// stopping_ is set under the lock so that the waiting predicate cannot miss it. run() returns only
// when the queue is empty, so queued work finishes before the join.
CommandThread::~CommandThread() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void CommandThread::post(std::function<void()> work) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(work));
  }
  wake_.notify_one();
}

// The queue is first in, first out, so the marker runs after everything posted earlier. Called on
// the command thread, it would wait on a marker that only that same thread could run.
void CommandThread::drain() {
  assert(!is_current());
  std::promise<void> reached;
  std::future<void> done = reached.get_future();
  post([&reached] { reached.set_value(); });
  done.wait();
}

void CommandThread::run() {
  pthread_setname_np(pthread_self(), name_.substr(0, 15).c_str());
  running_commands = true;
  while (true) {
    std::function<void()> work;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      // The queue can be empty here only when stopping_ is set.
      if (queue_.empty()) return;
      work = std::move(queue_.front());
      queue_.pop_front();
    }
    // Catching here keeps one failing piece from ending the thread and the work queued behind it.
    try {
      work();
    } catch (const std::exception& e) {
      write_diagnostic_line(std::string("command failed: ") + e.what());
    } catch (...) {
      write_diagnostic_line("command failed with an unknown error");
    }
  }
}

}  // namespace quillspire_lib
