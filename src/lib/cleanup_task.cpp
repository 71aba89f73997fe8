// The trash purge thread and its fixed-period loop.
#include "lib/cleanup_task.h"

#include <condition_variable>
#include <mutex>
#include <thread>

#include "base/diagnostic.h"
#include "db/paths.h"
#include "db/schema.h"
#include "notes/trash.h"

namespace quillspire_lib {

bool run_cleanup_pass(AppHandle& app, std::FILE* out) {
  auto path = get_db_path(app);
  if (!path) {
    write_diagnostic_line(path.error());
    return false;
  }
  auto connection = db::init_db(*path);
  if (!connection) return true;  // skipped silently; the next tick tries again
  // Neither the count nor a failure of the statement is reported.
  (void)purge_old_trash(*connection);
  std::fputs("自动清理回收站完成\n", out);
  std::fflush(out);
  return true;
}

void run_cleanup_loop(std::weak_ptr<AppHandle> app, std::chrono::milliseconds period,
                      std::stop_token stop, std::FILE* out) {
  using Clock = std::chrono::steady_clock;
  std::mutex mutex;
  std::condition_variable_any wake;
  // Ticks are counted from the start, not from the end of a pass; ticks missed while a pass
  // ran long (or the machine slept) are skipped rather than caught up.
  Clock::time_point next = Clock::now();
  while (true) {
    do {
      next += period;
    } while (next <= Clock::now());
    {
      std::unique_lock lock(mutex);
      wake.wait_until(lock, stop, next, [] { return false; });
    }
    if (stop.stop_requested()) return;
    const App held = app.lock();
    if (!held) return;
    if (!run_cleanup_pass(*held, out)) return;
  }
}

void start_cleanup_task(const App& app) {
  std::thread(run_cleanup_loop, std::weak_ptr<AppHandle>(app), kCleanupPeriod, std::stop_token{},
              stdout)
      .detach();
}

}  // namespace quillspire_lib
