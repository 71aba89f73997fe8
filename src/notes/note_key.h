// The note key of a library and the decryption of loaded notes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/app_handle.h"
#include "base/records.h"
#include "base/result.h"
#include "db/connection.h"
#include "encryption/encryption.h"
#include "encryption/key_fingerprint.h"
#include "notes/decrypted_texts.h"

namespace quillspire_lib {

// The key from encryption.key in the data directory, for the library on `connection`. A key
// is made only while the library holds no encrypted text, and a key that is not the library's
// own (one that opens none of its encrypted texts) is refused, so that nothing reads or writes
// the notes under the wrong key. Failures: "获取加密密钥失败: " followed by the
// EncryptionError's display text, or kMissingKeyFile or kForeignKeyFile followed by the key
// file's path and what to do; a database error met while looking at the library's texts is
// passed on as it is.
Result<encryption::Key> get_encryption_key(AppHandle& app, db::Connection& connection);

// The same refusals for commands that need no key themselves but through which the page
// learns at start that the notes cannot be read; a missing key is made only when used.
Result<void> check_encryption_key(AppHandle& app, db::Connection& connection);

// The fixed beginnings of the two refusals; the key file's path and what to do follow.
inline constexpr const char* kMissingKeyFile = "获取加密密钥失败: 缺少密钥文件: ";
inline constexpr const char* kForeignKeyFile = "获取加密密钥失败: 密钥文件不匹配: ";

// Decrypts content, then highlighted_text, in place. A text that does not decrypt but was
// stored before encryption (plain text) stays as stored; one of the cipher's form that does
// not open under the key (another key's, or damaged) is taken out and the note's
// `unreadable` says so. Either writes one diagnostic line on standard error. Never fails.
Result<void> decrypt_note_content(Note& note, const encryption::Key& key);

// decrypt_note_content for the notes of one list under one key: the key's fingerprint, by
// which the kept decryptions are found, is taken once rather than for every note. `key` must
// outlive it.
class NoteDecryption {
 public:
  // What a field's stored text reads as: decrypted, kept as stored (stored before
  // encryption), or unreadable (of the cipher's form, not opening under the key).
  enum class Outcome { Decrypted, KeptAsStored, Unreadable };

  explicit NoteDecryption(const encryption::Key& key);
  Result<void> operator()(Note& note) const;

  // One field's stored text, through the kept decryptions: a decrypted text is put in `plain`,
  // which may be the string `stored` views (it is not read once the text is put in). Either
  // failure writes the field's diagnostic line.
  Outcome read_field(int32_t note_id, NoteField which, std::string_view stored,
                     std::string& plain) const;
  // What `unreadable` says of a note whose two fields read so, or no value.
  static std::optional<std::string> unreadable_reason(Outcome content, Outcome highlighted_text);

  // Why the stored texts of a note cannot be read under the key, or no value when they can
  // (absent, plain, or opening): what `unreadable` of the decrypted note would say.
  std::optional<std::string> unreadable(int32_t note_id, const std::optional<std::string>& content,
                                        const std::optional<std::string>& highlighted_text) const;

 private:
  const encryption::Key& key_;
  const encryption::KeyFingerprint fingerprint_;
};

}  // namespace quillspire_lib
