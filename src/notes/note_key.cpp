// The note key of a library from the data directory, and the in-place decryption of a loaded
// note (through the kept decryptions) with its fallback: a text that does not decrypt was
// stored unencrypted and is kept as it is, unless it has the cipher's form.
#include "notes/note_key.h"

#include "base/command_thread.h"
#include "base/diagnostic.h"
#include "db/paths.h"
#include "notes/decrypted_texts.h"
#include "notes/decryption_prefill.h"
#include "notes/library_key.h"

namespace quillspire_lib {

namespace {

constexpr const char* kKeyFailure = "获取加密密钥失败: ";
constexpr const char* kKeyFileName = "encryption.key";

std::string missing_key_text(const std::filesystem::path& path) {
  return kMissingKeyFile + path.string() +
         "。笔记库中有用这个密钥加密的笔记，请把原来的密钥文件放回这个位置；在此之前笔记不会被改动";
}

std::string foreign_key_text(const std::filesystem::path& path) {
  return kForeignKeyFile + path.string() +
         " 不是笔记库中加密笔记所用的密钥，请把原来的密钥文件放回这个位置；在此之前笔记不会被改动";
}

// The library's key, made when missing only if `make_missing`; no value when it is missing
// and may be made.
Result<std::optional<encryption::Key>> library_key(AppHandle& app, db::Connection& connection,
                                                   bool make_missing) {
  // The directory was made private by the library's open; it is looked at again only before a
  // key is made in it.
  auto dir = app.app_data_dir();
  if (!dir) return err("failed to get app data dir: " + dir.error());
  const std::filesystem::path path = *dir / kKeyFileName;
  auto existing = encryption::read_key(path);
  if (!existing.ok()) return err(kKeyFailure + existing.error().display());
  if (!existing.value()) {
    QS_TRY(standing, key_standing(connection, nullptr));
    if (standing == KeyStanding::Foreign) return err(missing_key_text(path));
    if (!make_missing) return std::optional<encryption::Key>{};
    QS_TRY_VOID(ensure_app_data_dir(app));
    auto made = encryption::get_or_create_key(path);
    if (!made.ok()) return err(kKeyFailure + made.error().display());
    record_key(connection, made.value());
    return std::optional<encryption::Key>(std::move(made).value());
  }
  encryption::Key key = std::move(*existing.value());
  QS_TRY(standing, key_standing(connection, &key));
  switch (standing) {
    case KeyStanding::Recorded:
      break;
    case KeyStanding::Foreign:
      return err(foreign_key_text(path));
    case KeyStanding::NoSealedText:
    case KeyStanding::OpensAText:
      record_key(connection, key);
      break;
  }
  return std::optional<encryption::Key>(std::move(key));
}

std::optional<std::string> unreadable_text(bool content, bool highlighted_text) {
  if (!content && !highlighted_text) return std::nullopt;
  const char* what = content && highlighted_text ? "笔记内容和高亮文本"
                     : content                   ? "笔记内容"
                                                 : "高亮文本";
  return std::string(what) +
         "无法用当前的密钥解密（它是用别的密钥加密的，或已损坏），存储的原文保持不变";
}

}  // namespace

Result<encryption::Key> get_encryption_key(AppHandle& app, db::Connection& connection) {
  QS_TRY(key, library_key(app, connection, /*make_missing=*/true));
  // A missing key is made above whenever the library may have one.
  if (!key) return err(std::string(kKeyFailure) + "密钥文件未能生成");
  // In a program with a page, the first command that has the key starts filling the kept
  // decryptions behind it, so that the reader's first search finds them ready.
  if (CommandThread::on_one()) {
    start_background_prefill(connection, *key, DecryptedTexts::shared(), prefill_threads());
  }
  return std::move(*key);
}

Result<void> check_encryption_key(AppHandle& app, db::Connection& connection) {
  QS_TRY_VOID(library_key(app, connection, /*make_missing=*/false));
  return {};
}

Result<void> decrypt_note_content(Note& note, const encryption::Key& key) {
  return NoteDecryption(key)(note);
}

NoteDecryption::NoteDecryption(const encryption::Key& key)
    : key_(key), fingerprint_(encryption::key_fingerprint(key)) {}

Result<void> NoteDecryption::operator()(Note& note) const {
  // Each field decrypted into itself: the stored text it views is not read once the plain
  // text is put in.
  const auto decrypt = [&](NoteField which, std::optional<std::string>& field) {
    if (!field) return Outcome::Decrypted;
    const Outcome outcome = read_field(note.id, which, *field, *field);
    if (outcome == Outcome::Unreadable) field.reset();
    return outcome;
  };
  const Outcome content = decrypt(NoteField::Content, note.content);
  const Outcome highlighted = decrypt(NoteField::HighlightedText, note.highlighted_text);
  note.unreadable = unreadable_reason(content, highlighted);
  return {};
}

NoteDecryption::Outcome NoteDecryption::read_field(int32_t note_id, NoteField which,
                                                   std::string_view stored,
                                                   std::string& plain) const {
  if (stored.empty()) {
    plain.clear();
    return Outcome::Decrypted;
  }
  std::optional<std::string> failure;
  bool sealed = false;
  DecryptedTexts::shared().with_decryption(fingerprint_, note_id, which, stored, key_,
                                           [&](const DecryptedText& decryption) {
                                             if (decryption.ok) {
                                               plain.assign(decryption.text);
                                             } else {
                                               failure.emplace(decryption.text);
                                               sealed = decryption.sealed;
                                             }
                                           });
  if (!failure) return Outcome::Decrypted;
  // Written outside the kept decryptions' lock.
  const char* what = which == NoteField::Content ? "解密内容失败: " : "解密高亮文本失败: ";
  write_diagnostic_line(what + *failure + (sealed ? ", 无法读取" : ", 可能未加密"));
  return sealed ? Outcome::Unreadable : Outcome::KeptAsStored;
}

std::optional<std::string> NoteDecryption::unreadable_reason(Outcome content,
                                                             Outcome highlighted_text) {
  return unreadable_text(content == Outcome::Unreadable, highlighted_text == Outcome::Unreadable);
}

std::optional<std::string> NoteDecryption::unreadable(
    int32_t note_id, const std::optional<std::string>& content,
    const std::optional<std::string>& highlighted_text) const {
  const auto sealed_and_unopened = [&](NoteField which, const std::optional<std::string>& stored) {
    if (!stored || stored->empty()) return false;
    bool unopened = false;
    DecryptedTexts::shared().with_decryption(
        fingerprint_, note_id, which, *stored, key_,
        [&](const DecryptedText& decryption) { unopened = !decryption.ok && decryption.sealed; });
    return unopened;
  };
  return unreadable_text(sealed_and_unopened(NoteField::Content, content),
                         sealed_and_unopened(NoteField::HighlightedText, highlighted_text));
}

}  // namespace quillspire_lib
