// Book removal commands. A book is deleted inside a transaction and its asset directory is
// removed before the commit: a deletion that the database refuses (notes still refer to the
// book) leaves the files alone, and a directory that cannot be removed keeps the book row.
#include "lib/commands/book_removal_commands.h"

#include "asset_manager/asset_manager.h"
#include "db/paths.h"

namespace quillspire_lib::commands {

using asset_manager::AssetManager;

Result<void> remove_book(AppHandle& app, int32_t id) {
  QS_TRY(conn, open_library(app));
  QS_TRY(transaction, db::Transaction::begin(conn));
  QS_TRY_VOID(db::execute_with(conn, "DELETE FROM books WHERE id = ?1", {db::Value::of(id)}));
  QS_TRY_VOID(AssetManager::cleanup_book_assets(app, id));
  return transaction.commit();
}

Result<uint32_t> cleanup_orphaned_assets(AppHandle& app) {
  QS_TRY(conn, open_library(app));
  return AssetManager::cleanup_orphaned_assets(app, conn);
}

}  // namespace quillspire_lib::commands
