// The trash purge statement.
#include "notes/trash.h"

#include "notes/decrypted_texts.h"

namespace quillspire_lib {

Result<int64_t> purge_old_trash(db::Connection& connection) {
  auto removed = db::execute_with(connection,
                                  "DELETE FROM notes WHERE deleted_at IS NOT NULL AND deleted_at < "
                                  "datetime('now', '-30 days')",
                                  {});
  // The removed notes' kept texts would only take room: a purge is rare, so all go.
  if (removed && *removed > 0) DecryptedTexts::shared().forget_all();
  return removed;
}

}  // namespace quillspire_lib
