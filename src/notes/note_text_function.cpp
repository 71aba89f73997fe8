// The note_text SQL function.
#include "notes/note_text_function.h"

#include <sqlite3.h>

#include <cassert>

#include "encryption/key_fingerprint.h"
#include "notes/decrypted_texts.h"

namespace quillspire_lib {

namespace {

struct FunctionKey {
  encryption::Key key;
  encryption::KeyFingerprint fingerprint;
};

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
  const auto* key = static_cast<const FunctionKey*>(sqlite3_user_data(context));
  assert(key != nullptr && "the key is registered with the function");
  const auto note_id = static_cast<int32_t>(sqlite3_value_int64(args[1]));
  const auto field =
      sqlite3_value_int(args[2]) == 0 ? NoteField::Content : NoteField::HighlightedText;
  const std::string_view stored(bytes, static_cast<std::size_t>(size));
  DecryptedTexts::shared().with_decryption(
      key->fingerprint, note_id, field, stored, key->key, [&](const Decryption& decryption) {
        if (!decryption.ok) {
          // Not ours (stored before encryption, or under another key): match it as stored.
          sqlite3_result_text(context, bytes, size, SQLITE_TRANSIENT);
          return;
        }
        sqlite3_result_text64(context, decryption.text.data(), decryption.text.size(),
                              SQLITE_TRANSIENT, SQLITE_UTF8);
      });
}

void release_key(void* key) {
  delete static_cast<FunctionKey*>(key);
}

}  // namespace

Result<void> register_note_text_function(db::Connection& connection, const encryption::Key& key) {
  auto* copy = new FunctionKey{key, encryption::key_fingerprint(key)};
  // On failure SQLite calls release_key itself.
  const int rc = sqlite3_create_function_v2(connection.handle(), "note_text", 3,
                                            SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_DIRECTONLY,
                                            copy, note_text, nullptr, nullptr, release_key);
  if (rc != SQLITE_OK) return err(connection.last_error());
  // The copy of the key leaves with the operation, not with the connection: a pooled one is
  // kept idle afterwards.
  connection.undo_on_return([](sqlite3* handle) {
    sqlite3_create_function_v2(handle, "note_text", 3, SQLITE_UTF8, nullptr, nullptr, nullptr,
                               nullptr, nullptr);
  });
  return {};
}

}  // namespace quillspire_lib
