// Book removal commands. A book is deleted inside a transaction and its asset directory is
// removed before the commit: a deletion that the database refuses (notes still refer to the
// book) leaves the files alone, and a directory that cannot be removed keeps the book row.
// A book whose import is under way is not removed: its id would be given out again to the
// next book while its import still stores chapters under it; once the import has ended
// (completed or failed) the book can be removed.
#include "lib/commands/book_removal_commands.h"

#include <mutex>

#include "asset_manager/asset_manager.h"
#include "async_import/import_book_async.h"
#include "db/paths.h"
#include "import_queue/import_queue.h"

namespace quillspire_lib::commands {

using asset_manager::AssetManager;

Result<void> remove_book(AppHandle& app, int32_t id) {
  // No import of the book is accepted while the removal decides.
  std::unique_lock<std::mutex> admission;
  if (auto queue = app.try_state<import_queue::ImportQueue>()) admission = queue->lock_admission();
  QS_TRY(conn, open_library(app));
  QS_TRY(transaction, db::Transaction::begin(conn));
  QS_TRY(importing, async_import::book_being_imported(app, conn, id));
  if (importing) return err(kBookBeingImportedText);
  QS_TRY_VOID(db::execute_with(conn, "DELETE FROM books WHERE id = ?1", {db::Value::of(id)}));
  QS_TRY_VOID(AssetManager::cleanup_book_assets(app, id));
  return transaction.commit();
}

Result<uint32_t> cleanup_orphaned_assets(AppHandle& app) {
  QS_TRY(conn, open_library(app));
  return AssetManager::cleanup_orphaned_assets(app, conn);
}

}  // namespace quillspire_lib::commands
