// The note key and the decryption of loaded notes.
#pragma once

#include "base/app_handle.h"
#include "base/records.h"
#include "base/result.h"
#include "encryption/encryption.h"
#include "encryption/key_fingerprint.h"

namespace quillspire_lib {

// The key from encryption.key in the data directory, made on first use. Failure:
// "获取加密密钥失败: " followed by the EncryptionError's display text.
Result<encryption::Key> get_encryption_key(AppHandle& app);

// Decrypts content, then highlighted_text, in place; a text that does not decrypt stays as
// stored with one diagnostic line on standard error. Never fails.
Result<void> decrypt_note_content(Note& note, const encryption::Key& key);

// decrypt_note_content for the notes of one list under one key: the key's fingerprint, by
// which the kept decryptions are found, is taken once rather than for every note. `key` must
// outlive it.
class NoteDecryption {
 public:
  explicit NoteDecryption(const encryption::Key& key);
  Result<void> operator()(Note& note) const;

 private:
  const encryption::Key& key_;
  const encryption::KeyFingerprint fingerprint_;
};

}  // namespace quillspire_lib
