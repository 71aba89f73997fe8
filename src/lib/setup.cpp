// The setup step: the import queue as the only managed state, the pass over the books an
// ended program left unfinished started on the task runtime (acceptance waits for it), then
// the trash purge thread.
#include "lib/setup.h"

#include <memory>
#include <string>
#include <system_error>

#include "async_import/abandoned_imports.h"
#include "db/connection_pool.h"
#include "import_queue/import_queue.h"
#include "lib/cleanup_task.h"

namespace quillspire_lib {

namespace {

constexpr std::size_t kMaxConcurrentImports = 3;

// The pass runs off the window's thread: failing and removing a long book cut short takes a
// while. Admissions wait for it, so that an import of such a book again never races it.
void start_abandoned_imports_pass(AppHandle& app,
                                  const std::shared_ptr<import_queue::ImportQueue>& queue) {
  queue->pause_admissions();
  // Admissions resume once the task is gone, whether it ran, failed or was never run.
  std::shared_ptr<void> resume(nullptr, [queue](void*) { queue->resume_admissions(); });
  app.spawn([app = app.shared_from_this(), resume = std::move(resume)]() mutable {
    async_import::fail_abandoned_imports(app);
    resume.reset();
  });
}

}  // namespace

Result<void> setup_app(AppHandle& app) {
  auto queue = std::make_shared<import_queue::ImportQueue>(kMaxConcurrentImports);
  app.manage<import_queue::ImportQueue>(queue);
  start_abandoned_imports_pass(app, queue);
  try {
    start_cleanup_task(app.shared_from_this());
  } catch (const std::system_error& e) {
    return err(std::string("failed to spawn thread: ") + e.what());
  }
  return {};
}

void close_kept_connections() {
  db::ConnectionPool::close_idle();
}

}  // namespace quillspire_lib
