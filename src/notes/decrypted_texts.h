// Decrypted note texts kept in memory for the program's life, so that a search or a list of
// thousands of notes decrypts each stored text once rather than at every call. An entry is
// found by note id and field and holds a hash of the stored text it was decrypted from: a text
// stored anew (an edit, another program on the same library, another library) no longer
// matches and is decrypted again, so what a caller gets is always what decrypt_content gives
// for the stored text in hand. The texts belong to one note key, known by its fingerprint;
// another key empties them. They are bounded: past the byte limit new texts are decrypted
// without being kept (a search that scans more notes than fit keeps the first ones instead of
// evicting them one by one, which would make every scan miss).
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "encryption/encryption.h"
#include "encryption/key_fingerprint.h"

namespace quillspire_lib {

// A stored text's decryption: the plain text, or, when it does not decrypt, the cipher's
// error display text and whether the stored text has the cipher's form (an encrypted text
// this key does not open, or a damaged one) rather than being a text stored before encryption.
struct Decryption {
  bool ok = false;
  std::string text;
  bool sealed = false;
  // Whether `text` reads differently with its white space folded (white_space_folding.h):
  // found once here rather than by every search that matches it.
  bool folds = false;
};

// The hash a kept decryption holds of the stored text it came from (XXH3, 64 bits), which
// every match computes.
uint64_t stored_text_hash(std::string_view stored);

// The decryption of a text that opened as `text`.
Decryption decrypted(std::string text);

enum class NoteField : uint8_t { Content = 0, HighlightedText = 1 };

class DecryptedTexts {
 public:
  // The one set of the program, limited to kSharedMaxBytes.
  static DecryptedTexts& shared();
  static constexpr std::size_t kSharedMaxBytes = 32u << 20;

  explicit DecryptedTexts(std::size_t max_bytes) : max_bytes_(max_bytes) {}

  // Calls `use(const Decryption&)` with what decrypt_content gives for `stored` under the key
  // of `fingerprint`, decrypting only when no entry matches. `use` runs under the set's lock:
  // it should only copy the text out or read it once (a match). `stored` is not read once
  // `use` runs, so `use` may replace the text it views.
  template <class Use>
  void with_decryption(const encryption::KeyFingerprint& fingerprint, int32_t note_id,
                       NoteField field, std::string_view stored, const encryption::Key& key,
                       Use&& use);

  // Drops the entries of a note that no longer exists, or all of them.
  void forget(int32_t note_id);
  void forget_all();

  // The bytes counted against the limit, and the limit.
  std::size_t bytes() const;
  std::size_t max_bytes() const { return max_bytes_; }
  // The notes with a kept text under the key of `fingerprint`.
  std::size_t notes_kept(const encryption::KeyFingerprint& fingerprint) const;
  // Whether the whole library was decrypted into them under the key of `fingerprint` (the
  // first search's prefill); texts changed or added later are decrypted as they are met.
  bool prefilled(const encryption::KeyFingerprint& fingerprint) const;
  // A prefill begins under the key of `fingerprint` (the set switches to it) and is told the
  // set's epoch, which every emptying moves on; it marks the set prefilled only if no emptying
  // came between (one meanwhile dropped texts the prefill had kept).
  uint64_t begin_prefill(const encryption::KeyFingerprint& fingerprint);
  void mark_prefilled(const encryption::KeyFingerprint& fingerprint, uint64_t epoch);
  uint64_t epoch() const;

 private:
  struct Slot {
    uint64_t stored_hash = 0;
    std::size_t stored_size = 0;
    bool known = false;
    Decryption decryption;
  };
  struct Entry {
    Slot slots[2];
  };

  // Under the lock: the slot of a matching entry, or null.
  const Slot* find(int32_t note_id, NoteField field, uint64_t hash, std::size_t size) const;
  void keep(int32_t note_id, NoteField field, Slot slot);
  void switch_key(const encryption::KeyFingerprint& fingerprint);

  const std::size_t max_bytes_;
  mutable std::mutex mutex_;
  encryption::KeyFingerprint fingerprint_{};
  std::unordered_map<int32_t, Entry> entries_;
  std::size_t bytes_ = 0;
  bool prefilled_ = false;
  uint64_t epoch_ = 0;
};

template <class Use>
void DecryptedTexts::with_decryption(const encryption::KeyFingerprint& fingerprint, int32_t note_id,
                                     NoteField field, std::string_view stored,
                                     const encryption::Key& key, Use&& use) {
  const uint64_t hash = stored_text_hash(stored);
  {
    std::lock_guard lock(mutex_);
    switch_key(fingerprint);
    if (const Slot* slot = find(note_id, field, hash, stored.size())) {
      use(slot->decryption);
      return;
    }
  }
  // Decrypted outside the lock: it is the slow part, and other threads may look up meanwhile.
  auto plain = encryption::decrypt_content(stored, key);
  Slot slot{hash, stored.size(), true,
            plain.ok()
                ? decrypted(std::move(plain).value())
                : Decryption{false, plain.error().display(), encryption::has_sealed_form(stored)}};
  use(slot.decryption);
  std::lock_guard lock(mutex_);
  if (fingerprint == fingerprint_) keep(note_id, field, std::move(slot));
}

}  // namespace quillspire_lib
