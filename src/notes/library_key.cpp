// The recorded key fingerprints live in a table of their own, made by the first record (a
// library that never had a key accepted has none); the standing of a key that is not recorded
// comes from one pass over the stored texts, which stops at the first that answers it.
#include "notes/library_key.h"

#include <string>

#include "encryption/key_fingerprint.h"

namespace quillspire_lib {

namespace {

constexpr const char* kFingerprintTable =
    "CREATE TABLE IF NOT EXISTS note_key_fingerprints (\n"
    "  fingerprint TEXT PRIMARY KEY,\n"
    "  recorded_at DATETIME DEFAULT CURRENT_TIMESTAMP\n"
    ")";

// A library without the table (none recorded yet, or read-only from before) records nothing.
bool is_recorded(db::Connection& connection, const std::string& fingerprint) {
  auto found = db::query_row(
      connection, "SELECT 1 FROM note_key_fingerprints WHERE fingerprint = ?1",
      {db::Value::of(fingerprint)}, [](db::Statement& row) { return row.get_i64(0); });
  return found.ok();
}

// What one stored text says of the key: nothing (not of the cipher's form), or opened or not.
enum class TextVerdict { NotSealed, Opens, DoesNotOpen };

TextVerdict judge_text(const db::Statement& row, int column, const encryption::Key* key) {
  if (row.column_type(column) != SQLITE_TEXT) return TextVerdict::NotSealed;
  auto text = row.get_text(column);
  if (!text || !encryption::has_sealed_form(*text)) return TextVerdict::NotSealed;
  if (key == nullptr || !encryption::decrypt_content(*text, *key).ok()) {
    return TextVerdict::DoesNotOpen;
  }
  return TextVerdict::Opens;
}

// The first answer of the stored texts of `sql` (each row's columns in turn): Opens, or
// whether a sealed text was seen.
Result<TextVerdict> scan_texts(db::Connection& connection, const char* sql, int columns,
                               const encryption::Key* key) {
  QS_TRY(statement, connection.prepare(sql));
  TextVerdict seen = TextVerdict::NotSealed;
  while (true) {
    QS_TRY(has_row, statement.step());
    if (!has_row) return seen;
    for (int column = 0; column < columns; ++column) {
      const TextVerdict verdict = judge_text(statement, column, key);
      if (verdict == TextVerdict::Opens) return verdict;
      // Without a key the first sealed text settles it.
      if (verdict == TextVerdict::DoesNotOpen && key == nullptr) return verdict;
      if (verdict == TextVerdict::DoesNotOpen) seen = verdict;
    }
  }
}

}  // namespace

Result<KeyStanding> key_standing(db::Connection& connection, const encryption::Key* key) {
  if (key != nullptr && is_recorded(connection, encryption::recorded_key_fingerprint(*key))) {
    return KeyStanding::Recorded;
  }
  // Newest first: a key put back after a newer one was made opens the newer notes first.
  QS_TRY(notes, scan_texts(connection,
                           "SELECT content, highlighted_text FROM notes ORDER BY id DESC", 2, key));
  if (notes == TextVerdict::Opens) return KeyStanding::OpensAText;
  if (notes == TextVerdict::DoesNotOpen && key == nullptr) return KeyStanding::Foreign;
  QS_TRY(api_keys, scan_texts(connection, "SELECT api_key FROM ai_config", 1, key));
  if (api_keys == TextVerdict::Opens) return KeyStanding::OpensAText;
  if (notes == TextVerdict::DoesNotOpen || api_keys == TextVerdict::DoesNotOpen) {
    return KeyStanding::Foreign;
  }
  return KeyStanding::NoSealedText;
}

void record_key(db::Connection& connection, const encryption::Key& key) {
  auto transaction = db::Transaction::begin(connection);
  if (!transaction) return;
  if (!connection.execute(kFingerprintTable)) return;
  if (!db::execute_with(connection,
                        "INSERT OR IGNORE INTO note_key_fingerprints (fingerprint) VALUES (?1)",
                        {db::Value::of(encryption::recorded_key_fingerprint(key))})) {
    return;
  }
  (void)transaction->commit();
}

}  // namespace quillspire_lib
