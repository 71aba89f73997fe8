// The note_like SQL function.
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

// The pattern is compared as the LIKE operator compares it (ASCII letters without regard to
// case, no escape character), by SQLite's own matcher.
int like(const char* pattern, const char* text) {
  return sqlite3_strlike(pattern, text, 0) == 0 ? 1 : 0;
}

void note_like(sqlite3_context* context, int, sqlite3_value** args) {
  // As LIKE does: a pattern over the limit fails whatever it is compared with.
  if (sqlite3_value_bytes(args[0]) >
      sqlite3_limit(sqlite3_context_db_handle(context), SQLITE_LIMIT_LIKE_PATTERN_LENGTH, -1)) {
    sqlite3_result_error(context, "LIKE or GLOB pattern too complex", -1);
    return;
  }
  const auto* pattern = reinterpret_cast<const char*>(sqlite3_value_text(args[0]));
  if (pattern == nullptr || sqlite3_value_type(args[1]) == SQLITE_NULL) {
    sqlite3_result_null(context);
    return;
  }
  const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(args[1]));
  const int size = sqlite3_value_bytes(args[1]);
  if (bytes == nullptr || size == 0) {
    sqlite3_result_int(context, like(pattern, ""));
    return;
  }
  const auto* key = static_cast<const FunctionKey*>(sqlite3_user_data(context));
  assert(key != nullptr && "the key is registered with the function");
  const auto note_id = static_cast<int32_t>(sqlite3_value_int64(args[2]));
  const auto field =
      sqlite3_value_int(args[3]) == 0 ? NoteField::Content : NoteField::HighlightedText;
  const std::string_view stored(bytes, static_cast<std::size_t>(size));
  int matches = 0;
  DecryptedTexts::shared().with_decryption(key->fingerprint, note_id, field, stored, key->key,
                                           [&](const Decryption& decryption) {
                                             // Stored before encryption: matched as stored. An
                                             // encrypted text that does not open under the key is
                                             // no text of the user's to match.
                                             if (decryption.ok) {
                                               matches = like(pattern, decryption.text.c_str());
                                             } else if (!decryption.sealed) {
                                               matches = like(pattern, bytes);
                                             }
                                           });
  sqlite3_result_int(context, matches);
}

void release_key(void* key) {
  delete static_cast<FunctionKey*>(key);
}

}  // namespace

Result<void> register_note_text_function(db::Connection& connection, const encryption::Key& key) {
  auto* copy = new FunctionKey{key, encryption::key_fingerprint(key)};
  // On failure SQLite calls release_key itself.
  const int rc = sqlite3_create_function_v2(connection.handle(), "note_like", 4,
                                            SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_DIRECTONLY,
                                            copy, note_like, nullptr, nullptr, release_key);
  if (rc != SQLITE_OK) return err(connection.last_error());
  // The copy of the key leaves with the operation, not with the connection: a pooled one is
  // kept idle afterwards.
  connection.undo_on_return([](sqlite3* handle) {
    sqlite3_create_function_v2(handle, "note_like", 4, SQLITE_UTF8, nullptr, nullptr, nullptr,
                               nullptr, nullptr);
  });
  return {};
}

}  // namespace quillspire_lib
