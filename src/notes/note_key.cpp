// The note key from the data directory, and the in-place decryption of a loaded note (through
// the kept decryptions) with its fallback: a text that does not decrypt was stored unencrypted
// and is kept as it is.
#include "notes/note_key.h"

#include <cstdio>

#include "base/diagnostic.h"
#include "db/paths.h"
#include "notes/decrypted_texts.h"

namespace quillspire_lib {

namespace {

void decrypt_field(const encryption::KeyFingerprint& fingerprint, int32_t note_id, NoteField which,
                   std::optional<std::string>& field, const encryption::Key& key,
                   const char* diagnostic) {
  if (!field || field->empty()) return;
  std::optional<std::string> failure;
  DecryptedTexts::shared().with_decryption(fingerprint, note_id, which, *field, key,
                                           [&](const Decryption& decryption) {
                                             if (decryption.ok) {
                                               field = decryption.text;
                                             } else {
                                               failure = decryption.text;
                                             }
                                           });
  // Written outside the kept decryptions' lock.
  if (failure) write_diagnostic_line(diagnostic + *failure + ", 可能未加密");
}

}  // namespace

Result<encryption::Key> get_encryption_key(AppHandle& app) {
  auto dir = ensure_app_data_dir(app);
  if (!dir) return dir.take_error();
  auto key = encryption::get_or_create_key(*dir / "encryption.key");
  if (!key.ok()) return err("获取加密密钥失败: " + key.error().display());
  return std::move(key).value();
}

Result<void> decrypt_note_content(Note& note, const encryption::Key& key) {
  return NoteDecryption(key)(note);
}

NoteDecryption::NoteDecryption(const encryption::Key& key)
    : key_(key), fingerprint_(encryption::key_fingerprint(key)) {}

Result<void> NoteDecryption::operator()(Note& note) const {
  decrypt_field(fingerprint_, note.id, NoteField::Content, note.content, key_, "解密内容失败: ");
  decrypt_field(fingerprint_, note.id, NoteField::HighlightedText, note.highlighted_text, key_,
                "解密高亮文本失败: ");
  return {};
}

}  // namespace quillspire_lib
