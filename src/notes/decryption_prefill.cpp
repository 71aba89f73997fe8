// The parallel prefill of the kept decryptions.
#include "notes/decryption_prefill.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "encryption/key_fingerprint.h"

namespace quillspire_lib {

namespace {

struct StoredText {
  int32_t note_id;
  NoteField field;
  std::string stored;
};

// Rows a batch: enough to share among the threads, few enough that their ciphertexts stay a
// few megabytes.
constexpr std::size_t kBatchRows = 8192;
// Below this many texts the threads cost more than they save.
constexpr std::size_t kFewTexts = 256;
// Kept bytes past which a prefill stops: the set keeps no more, and a full set's texts are
// decrypted again at every match anyway.
constexpr std::size_t kNearlyFull = 1u << 20;

void decrypt_all(const std::vector<StoredText>& batch, const encryption::Key& key,
                 const encryption::KeyFingerprint& fingerprint, DecryptedTexts& texts,
                 std::size_t threads) {
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    for (std::size_t i = next++; i < batch.size(); i = next++) {
      const StoredText& item = batch[i];
      texts.with_decryption(fingerprint, item.note_id, item.field, item.stored, key,
                            [](const Decryption&) {});
    }
  };
  if (threads <= 1 || batch.size() < kFewTexts) {
    work();
    return;
  }
  std::vector<std::jthread> helpers;
  for (std::size_t t = 1; t < threads; ++t) helpers.emplace_back(work);
  work();
}

}  // namespace

std::size_t prefill_threads() {
  return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, kMaxPrefillThreads);
}

Result<void> prefill_decryptions(db::Connection& connection, const encryption::Key& key,
                                 DecryptedTexts& texts, std::size_t threads) {
  const encryption::KeyFingerprint fingerprint = encryption::key_fingerprint(key);
  // Once the whole library has been read, the searches after the first read nothing: what
  // changes later is decrypted as the search meets it.
  if (texts.prefilled(fingerprint)) return {};
  // Every live note kept already (the searches after the first): nothing to read twice.
  QS_TRY(live, db::query_row(connection,
                             "SELECT COUNT(*) FROM notes WHERE deleted_at IS NULL AND "
                             "(content <> '' OR highlighted_text <> '')",
                             {}, [](db::Statement& row) { return row.get_i64(0); }));
  if (texts.notes_kept(fingerprint) >= static_cast<std::size_t>(live)) return {};
  // The table in one pass: through the live notes' index every row would be looked up.
  QS_TRY(statement, connection.prepare("SELECT id, content, highlighted_text FROM notes "
                                       "NOT INDEXED WHERE deleted_at IS NULL"));
  // The next batch is read while the last one decrypts: the reads, on this thread alone, were
  // a third of a prefill spent with every other thread waiting. The decryption is joined
  // before the batches it reads go, on every way out.
  std::vector<StoredText> batch, decrypting;
  std::jthread decryption;
  bool more = true;
  while (more && texts.bytes() + kNearlyFull < texts.max_bytes()) {
    batch.clear();
    while (batch.size() < kBatchRows) {
      QS_TRY(has_row, statement.step());
      if (!has_row) {
        more = false;
        break;
      }
      // Taken as note_like takes them; what it would not decrypt is left to it.
      const auto id = static_cast<int32_t>(sqlite3_column_int64(statement.handle(), 0));
      for (const auto field : {NoteField::Content, NoteField::HighlightedText}) {
        const int column = field == NoteField::Content ? 1 : 2;
        if (statement.column_type(column) != SQLITE_TEXT) continue;
        QS_TRY(text, statement.get_text(column));
        if (!text.empty()) batch.push_back({id, field, std::move(text)});
      }
    }
    if (decryption.joinable()) decryption.join();
    std::swap(batch, decrypting);
    decryption =
        std::jthread([&, threads] { decrypt_all(decrypting, key, fingerprint, texts, threads); });
  }
  if (decryption.joinable()) decryption.join();
  // Done whether the library was read to its end or the set is full: a search after it reads
  // no note for the prefill, not even to count them (a full set's count alone cost a search
  // over 100,000 notes tens of milliseconds); what it did not keep is decrypted as met.
  texts.mark_prefilled(fingerprint);
  return {};
}

}  // namespace quillspire_lib
