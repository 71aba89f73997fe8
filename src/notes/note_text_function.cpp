// The note_text SQL function.
#include "notes/note_text_function.h"

#include <sqlite3.h>

#include <cassert>

namespace quillspire_lib {

namespace {

void note_text(sqlite3_context* context, int, sqlite3_value** args) {
  if (sqlite3_value_type(args[0]) == SQLITE_NULL) {
    sqlite3_result_null(context);
    return;
  }
  const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(args[0]));
  const int size = sqlite3_value_bytes(args[0]);
  if (bytes == nullptr || size == 0) {
    sqlite3_result_text(context, "", 0, SQLITE_STATIC);
    return;
  }
  const auto* key_data = static_cast<const encryption::Key*>(sqlite3_user_data(context));
  assert(key_data != nullptr && "the key is registered with the function");
  const auto& key = *key_data;
  auto plain = encryption::decrypt_content(std::string(bytes, static_cast<std::size_t>(size)), key);
  if (!plain.ok()) {
    // Not ours (stored before encryption, or under another key): match it as it is stored.
    sqlite3_result_text(context, bytes, size, SQLITE_TRANSIENT);
    return;
  }
  sqlite3_result_text64(context, plain->data(), plain->size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

void release_key(void* key) {
  delete static_cast<encryption::Key*>(key);
}

}  // namespace

Result<void> register_note_text_function(db::Connection& connection, const encryption::Key& key) {
  auto* copy = new encryption::Key(key);
  // On failure SQLite calls release_key itself.
  const int rc = sqlite3_create_function_v2(connection.handle(), "note_text", 1,
                                            SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_DIRECTONLY,
                                            copy, note_text, nullptr, nullptr, release_key);
  if (rc != SQLITE_OK) return err(connection.last_error());
  return {};
}

}  // namespace quillspire_lib
