// The setup step: the import queue as the only managed state, the books an ended program
// left unfinished marked failed, then the trash purge thread.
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
}  // namespace

Result<void> setup_app(AppHandle& app) {
  app.manage<import_queue::ImportQueue>(
      std::make_shared<import_queue::ImportQueue>(kMaxConcurrentImports));
  async_import::fail_abandoned_imports(app.shared_from_this());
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
