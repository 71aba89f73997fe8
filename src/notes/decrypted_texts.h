// Decrypted note texts kept in memory for the program's life, so that a search or a list of
// thousands of notes decrypts each stored text once rather than at every call. An entry is
// found by note id and field and holds a hash of the stored text it was decrypted from: a text
// stored anew (an edit, another program on the same library, another library) no longer
// matches and is decrypted again, so what a caller gets is always what decrypt_content gives
// for the stored text in hand. The texts belong to one note key, known by its fingerprint;
// another key empties them. They are bounded: past the byte limit new texts are decrypted
// without being kept (a search that scans more notes than fit keeps the first ones instead of
// evicting them one by one, which would make every scan miss).
//
// They are held compactly, as a heavy user's library is kept whole for the program's life: the
// entries in one array with an index of ids beside it (no node per note), the texts one after
// another in the chunks of an arena (no string per text).
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "encryption/encryption.h"
#include "encryption/key_fingerprint.h"
#include "notes/fresh_memory.h"
#include "notes/text_arena.h"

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

// What a lookup hands its caller: a Decryption whose text lies where the set keeps it (or in
// the thread's buffer, when it was just decrypted), valid only while the caller's `use` runs.
// A NUL follows the text.
struct DecryptedText {
  bool ok = false;
  std::string_view text;
  bool sealed = false;
  bool folds = false;
  // A copy of its own, for a caller that keeps it.
  operator Decryption() const { return {ok, std::string(text), sealed, folds}; }
};

// The hash a kept decryption holds of the stored text it came from (XXH3, 64 bits), which
// every match computes.
uint64_t stored_text_hash(std::string_view stored);

enum class NoteField : uint8_t { Content = 0, HighlightedText = 1 };

class DecryptedTexts {
 public:
  // The one set of the program, limited to kSharedMaxBytes.
  static DecryptedTexts& shared();
  static constexpr std::size_t kSharedMaxBytes = 32u << 20;
  // The decryption buffer a thread keeps between texts, at most.
  static constexpr std::size_t kKeptPlainBytes = 64u << 10;

  explicit DecryptedTexts(std::size_t max_bytes) : max_bytes_(max_bytes) {}

  // Calls `use(const DecryptedText&)` with what decrypt_content gives for `stored` under the
  // key of `fingerprint`, decrypting only when no entry matches. `use` runs under the set's
  // lock: it should only copy the text out or read it once (a match). `stored` is not read once
  // `use` runs, so `use` may replace the text it views.
  template <class Use>
  void with_decryption(const encryption::KeyFingerprint& fingerprint, int32_t note_id,
                       NoteField field, std::string_view stored, const encryption::Key& key,
                       Use&& use);

  // What decrypt_content gives for `stored`, its text in `plain` (the caller's buffer).
  static DecryptedText decrypt(std::string_view stored, const encryption::Key& key,
                               std::string& plain);

  // Whether a decryption of the stored text of `stored_hash` and `stored_size` is kept for the
  // field of `note_id` under the key of `fingerprint`.
  bool holds(const encryption::KeyFingerprint& fingerprint, int32_t note_id, NoteField field,
             uint64_t stored_hash, std::size_t stored_size) const;

  // Decryptions made apart from the set (by a prefill's thread), kept in one turn of its lock.
  class Batch {
   public:
    void add(int32_t note_id, NoteField field, uint64_t stored_hash, std::size_t stored_size,
             const DecryptedText& decryption);
    void clear();
    // The bytes of its texts.
    std::size_t text_bytes() const { return texts_.size(); }

   private:
    friend class DecryptedTexts;
    struct Item {
      int32_t note_id;
      NoteField field;
      bool ok, sealed, folds;
      uint64_t stored_hash;
      std::size_t stored_size, text_offset, text_size;
    };
    std::vector<Item> items_;
    std::string texts_;
  };
  // Keeps what `batch` holds, as with_decryption would have kept it text by text (a text kept
  // meanwhile by another thread stays).
  void keep_all(const encryption::KeyFingerprint& fingerprint, const Batch& batch);

  // Room for `notes` entries without growing, at most a quarter of the limit's worth (what is
  // reserved is counted only once it holds entries).
  void reserve(std::size_t notes);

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
  // A field's kept text, where it lies in the arena, and the stored text it came from.
  struct Slot {
    uint64_t stored_hash = 0;
    char* text = nullptr;
    uint32_t stored_size = 0;
    uint32_t text_size = 0;
  };
  enum SlotFlag : uint8_t { kKnown = 1, kOk = 2, kSealed = 4, kFolds = 8 };
  struct Entry {
    int32_t note_id = 0;
    uint8_t flags[2] = {0, 0};
    Slot slots[2];
  };
  // What one entry costs beyond its texts: its place in the array and two slots of the index
  // (which stays at most half full).
  static constexpr std::size_t kEntryCost = sizeof(Entry) + 2 * sizeof(uint32_t);

  // Under the lock from here on. The matching kept text, if any.
  std::optional<DecryptedText> find(int32_t note_id, NoteField field, uint64_t hash,
                                    std::size_t size) const;
  // Whether it was kept now (it fits the limit), or was kept already (the same stored text's
  // decryption, by another thread meanwhile); its text copied into the arena, or already
  // written at `placed`, in a block the arena takes after.
  enum class Kept { Now, Already, Not };
  Kept keep(int32_t note_id, NoteField field, uint64_t stored_hash, std::size_t stored_size,
            const DecryptedText& decryption, char* placed = nullptr);
  void switch_key(const encryption::KeyFingerprint& fingerprint);
  void empty();
  // The kept texts copied into a new arena, the bytes of dropped ones let go.
  void compact();
  // The index of the entries: open addressing by id, each slot the entry's position + 1, or 0
  // when free.
  std::size_t home_of(int32_t note_id) const;
  std::optional<std::size_t> index_slot_of(int32_t note_id) const;
  // The slot of `note_id`'s entry, or the free one where it goes (the index holds a free slot).
  std::size_t slot_for(int32_t note_id) const;
  Entry& add_entry(int32_t note_id, std::size_t free_slot);
  void remove_entry(std::size_t index_slot);
  void rebuild_index(std::size_t slots);

  const std::size_t max_bytes_;
  mutable std::mutex mutex_;
  encryption::KeyFingerprint fingerprint_{};
  // Written under the lock as the texts are kept: page faults here held up every thread of a
  // prefill (the lock was held 54-62 ms of a fill of 100,000 notes, 24-32 ms from fresh
  // memory).
  std::vector<Entry, FreshAllocator<Entry>> entries_;
  std::vector<uint32_t, FreshAllocator<uint32_t>> index_;
  // 64 less the bits of the index's size: a home is the top bits of the id's product.
  unsigned index_shift_ = 64;
  TextArena arena_;
  std::size_t bytes_ = 0;
  // The bytes of dropped texts still in the arena (counted in bytes_ until it is compacted).
  std::size_t dropped_ = 0;
  bool prefilled_ = false;
  uint64_t epoch_ = 0;
};

template <class Use>
void DecryptedTexts::with_decryption(const encryption::KeyFingerprint& fingerprint, int32_t note_id,
                                     NoteField field, std::string_view stored,
                                     const encryption::Key& key, Use&& use) {
  const uint64_t hash = stored_text_hash(stored);
  const std::size_t size = stored.size();
  {
    std::lock_guard lock(mutex_);
    switch_key(fingerprint);
    if (const std::optional<DecryptedText> kept = find(note_id, field, hash, size)) {
      use(*kept);
      return;
    }
  }
  // Decrypted outside the lock: it is the slow part, and other threads may look up meanwhile.
  // Into the thread's buffer, so that the text is copied once, into the arena; a long text's
  // buffer goes with it.
  thread_local std::string plain;
  struct Release {
    std::string& buffer;
    ~Release() {
      if (buffer.capacity() > kKeptPlainBytes) buffer = {};
    }
  } release{plain};
  const DecryptedText fresh = decrypt(stored, key, plain);
  use(fresh);
  std::lock_guard lock(mutex_);
  if (fingerprint == fingerprint_) keep(note_id, field, hash, size, fresh);
}

}  // namespace quillspire_lib
