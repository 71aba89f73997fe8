// The note_like SQL function.
#include "notes/note_text_function.h"

#include <sqlite3.h>

#include <cassert>
#include <string>

#include "encryption/key_fingerprint.h"
#include "notes/decrypted_texts.h"
#include "notes/white_space_folding.h"

namespace quillspire_lib {

namespace {

struct FunctionKey {
  encryption::Key key;
  encryption::KeyFingerprint fingerprint;
};

// The pattern is compared as the LIKE operator compares it (ASCII letters without regard to
// case, no escape character), by SQLite's own matcher, on the pattern and the text both with
// their white space folded (`folds`: whether folding changes the text); a text to fold is
// folded into a buffer the thread keeps, so a match allocates nothing.
int like(const char* pattern, const char* text, bool folds) {
  if (folds) {
    thread_local std::string folded;
    fold_into(folded, text);
    return sqlite3_strlike(pattern, folded.c_str(), 0) == 0 ? 1 : 0;
  }
  return sqlite3_strlike(pattern, text, 0) == 0 ? 1 : 0;
}

void release_pattern(void* pattern) {
  delete static_cast<std::string*>(pattern);
}

// The folded pattern of argument 0, folded once per statement and kept by SQLite meanwhile
// (folded or not, so that no row scans it again).
const char* folded_pattern(sqlite3_context* context, const char* pattern, int size) {
  if (const auto* kept = static_cast<const std::string*>(sqlite3_get_auxdata(context, 0))) {
    return kept->c_str();
  }
  auto* copy = new std::string;
  if (needs_folding(pattern, static_cast<std::size_t>(size))) {
    fold_into(*copy, pattern);
  } else {
    copy->assign(pattern);
  }
  sqlite3_set_auxdata(context, 0, copy, release_pattern);
  // SQLite may release it at once (out of memory): read it back rather than trust the copy.
  if (const auto* kept = static_cast<const std::string*>(sqlite3_get_auxdata(context, 0))) {
    return kept->c_str();
  }
  return nullptr;
}

// Over the limit the pattern fails whatever it is compared with, as LIKE does.
bool pattern_too_long(sqlite3_context* context, sqlite3_value* pattern) {
  if (sqlite3_value_bytes(pattern) <=
      sqlite3_limit(sqlite3_context_db_handle(context), SQLITE_LIMIT_LIKE_PATTERN_LENGTH, -1)) {
    return false;
  }
  sqlite3_result_error(context, "LIKE or GLOB pattern too complex", -1);
  return true;
}

// text_like(pattern, text): LIKE on plain text (a note's title) with white space folded.
void text_like(sqlite3_context* context, int, sqlite3_value** args) {
  if (pattern_too_long(context, args[0])) return;
  const auto* raw = reinterpret_cast<const char*>(sqlite3_value_text(args[0]));
  const char* pattern =
      raw == nullptr ? nullptr : folded_pattern(context, raw, sqlite3_value_bytes(args[0]));
  const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(args[1]));
  if (pattern == nullptr || text == nullptr) {
    if (raw != nullptr && pattern == nullptr)
      sqlite3_result_error_nomem(context);
    else
      sqlite3_result_null(context);
    return;
  }
  sqlite3_result_int(
      context, like(pattern, text,
                    needs_folding(text, static_cast<std::size_t>(sqlite3_value_bytes(args[1])))));
}

void note_like(sqlite3_context* context, int, sqlite3_value** args) {
  if (pattern_too_long(context, args[0])) return;
  const auto* raw = reinterpret_cast<const char*>(sqlite3_value_text(args[0]));
  if (raw == nullptr || sqlite3_value_type(args[1]) == SQLITE_NULL) {
    sqlite3_result_null(context);
    return;
  }
  const char* pattern = folded_pattern(context, raw, sqlite3_value_bytes(args[0]));
  if (pattern == nullptr) {
    sqlite3_result_error_nomem(context);
    return;
  }
  const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(args[1]));
  const int size = sqlite3_value_bytes(args[1]);
  if (bytes == nullptr || size == 0) {
    sqlite3_result_int(context, like(pattern, "", false));
    return;
  }
  const auto* key = static_cast<const FunctionKey*>(sqlite3_user_data(context));
  assert(key != nullptr && "the key is registered with the function");
  const auto note_id = static_cast<int32_t>(sqlite3_value_int64(args[2]));
  const auto field =
      sqlite3_value_int(args[3]) == 0 ? NoteField::Content : NoteField::HighlightedText;
  const std::string_view stored(bytes, static_cast<std::size_t>(size));
  int matches = 0;
  DecryptedTexts::shared().with_decryption(
      key->fingerprint, note_id, field, stored, key->key, [&](const DecryptedText& decryption) {
        // Stored before encryption: matched as stored. An encrypted text that does not open
        // under the key is no text of the user's to match.
        if (decryption.ok) {
          matches = like(pattern, decryption.text.data(), decryption.folds);
        } else if (!decryption.sealed) {
          matches = like(pattern, bytes, needs_folding(bytes, stored.size()));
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
  if (sqlite3_create_function_v2(connection.handle(), "text_like", 2,
                                 SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_DIRECTONLY, nullptr,
                                 text_like, nullptr, nullptr, nullptr) != SQLITE_OK) {
    return err(connection.last_error());
  }
  // The copy of the key leaves with the operation, not with the connection: a pooled one is
  // kept idle afterwards.
  connection.undo_on_return([](sqlite3* handle) {
    sqlite3_create_function_v2(handle, "note_like", 4, SQLITE_UTF8, nullptr, nullptr, nullptr,
                               nullptr, nullptr);
    sqlite3_create_function_v2(handle, "text_like", 2, SQLITE_UTF8, nullptr, nullptr, nullptr,
                               nullptr, nullptr);
  });
  return {};
}

}  // namespace quillspire_lib
