// The note key from the data directory, and the in-place decryption of a loaded note with
// its fallback: a text that does not decrypt was stored unencrypted and is kept as it is.
#include "notes/note_key.h"

#include <cstdio>

#include "base/diagnostic.h"
#include "db/paths.h"

namespace quillspire_lib {

namespace {

void decrypt_field(std::optional<std::string>& field, const encryption::Key& key,
                   const char* diagnostic) {
  if (!field || field->empty()) return;
  auto plain = encryption::decrypt_content(*field, key);
  if (plain.ok()) {
    field = std::move(plain).value();
    return;
  }
  write_diagnostic_line(diagnostic + plain.error().display() + ", 可能未加密");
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
  decrypt_field(note.content, key, "解密内容失败: ");
  decrypt_field(note.highlighted_text, key, "解密高亮文本失败: ");
  return {};
}

}  // namespace quillspire_lib
