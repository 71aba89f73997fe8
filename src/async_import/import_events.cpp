// Payloads of the import events.
#include "async_import/import_events.h"

namespace quillspire_lib::async_import {

// The payload keys go out in the order book_id, progress, status; for example, kSavingStage for
// book 7 gives {"book_id":7,"progress":0.5,"status":"saving"}.
Result<void> emit_import_progress(AppHandle& app, int32_t book_id, const ImportStage& stage) {
  OJson payload = OJson::object();
  payload["book_id"] = book_id;
  payload["progress"] = stage.progress;
  payload["status"] = stage.status;
  return app.emit("import-progress", payload);
}

Result<void> emit_import_error(AppHandle& app, int32_t book_id, const std::string& error) {
  OJson payload = OJson::object();
  payload["book_id"] = book_id;
  payload["error"] = error;
  return app.emit("import-error", payload);
}

// The book-added payload is the bare id, such as 7, not an object.
Result<void> emit_book_added(AppHandle& app, int32_t book_id) {
  return app.emit("book-added", OJson(book_id));
}

}  // namespace quillspire_lib::async_import
