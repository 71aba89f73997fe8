#include "async_import/background_thread.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <system_error>
#include <thread>

namespace quillspire_lib::async_import {
namespace {

// On Linux the nice value belongs to each thread, named by its kernel id.
id_t this_thread_id() {
  return static_cast<id_t>(::syscall(SYS_gettid));
}

}  // namespace

int thread_niceness() {
  errno = 0;
  const int nice = ::getpriority(PRIO_PROCESS, this_thread_id());
  return errno == 0 ? nice : 0;
}

void run_at_background_priority(const std::function<void()>& work) {
  const int caller = thread_niceness();
  std::exception_ptr failure;
  std::thread thread;
  try {
    thread = std::thread([&]() noexcept {
      // A refusal leaves the thread at the caller's priority: the import still runs.
      (void)::setpriority(PRIO_PROCESS, this_thread_id(), caller + kImportNiceness);
      try {
        work();
      } catch (...) {
        failure = std::current_exception();
      }
    });
  } catch (const std::system_error&) {
    work();
    return;
  }
  thread.join();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace quillspire_lib::async_import
