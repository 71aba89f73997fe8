// The trash purge statement.
#include "notes/trash.h"

namespace quillspire_lib {

Result<int64_t> purge_old_trash(db::Connection& connection) {
  return db::execute_with(connection,
                          "DELETE FROM notes WHERE deleted_at IS NOT NULL AND deleted_at < "
                          "datetime('now', '-30 days')",
                          {});
}

}  // namespace quillspire_lib
