// One thread that runs work one piece at a time, in the order it was handed over: the shells
// run the synchronous commands on it, so that the window's thread never waits for the
// database or a large chapter, while the commands still run one after another.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace quillspire_lib {

class CommandThread {
 public:
  // `name` is the thread's name as the system shows it (at most 15 characters are kept).
  explicit CommandThread(std::string name = "commands");
  // Runs what is still queued, then ends the thread.
  ~CommandThread();
  CommandThread(const CommandThread&) = delete;
  CommandThread& operator=(const CommandThread&) = delete;

  // Queues `work` behind everything handed over before; callable from any thread, the
  // command thread included. Work never throws out: a failure is written as a diagnostic.
  void post(std::function<void()> work);

  // Returns once everything handed over before the call has run (the window calls it after
  // it closed, so that a command it received still finishes before the process ends). Not on
  // the command thread itself.
  void drain();

  // True on the command thread itself.
  bool is_current() const { return std::this_thread::get_id() == thread_.get_id(); }
  // True on any command thread: only a program with a page has one (the harness runs its
  // commands on its own thread).
  static bool on_one();

 private:
  void run();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> queue_;
  bool stopping_ = false;
  std::string name_;
  std::thread thread_;  // last: started once the members above exist
};

}  // namespace quillspire_lib
