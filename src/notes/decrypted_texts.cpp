// The kept decryptions: one map from note id to the two texts of the note, behind a mutex.
#include "notes/decrypted_texts.h"

// XXH3 compiled in from the header: the shared library, linked, cost every start of the program
// its relocations (about 0.9 M instructions), whether it hashed anything or not.
#define XXH_INLINE_ALL
#include <xxhash.h>

#include <cassert>

#include "notes/white_space_folding.h"

namespace quillspire_lib {

namespace {

// What one entry costs beyond its texts: the entry, the map's node and bucket, the allocator's
// header.
constexpr std::size_t kEntryCost = 96 + 2 * sizeof(Decryption);

std::size_t text_cost(const Decryption& decryption) {
  return decryption.text.capacity() + 1;
}

}  // namespace

uint64_t stored_text_hash(std::string_view stored) {
  return XXH3_64bits(stored.data(), stored.size());
}

Decryption decrypted(std::string text) {
  const bool folds = needs_folding(text.c_str(), text.size());
  return Decryption{true, std::move(text), false, folds};
}

DecryptedTexts& DecryptedTexts::shared() {
  static auto* texts = new DecryptedTexts(kSharedMaxBytes);  // used until the program ends
  return *texts;
}

void DecryptedTexts::forget(int32_t note_id) {
  std::lock_guard lock(mutex_);
  const auto found = entries_.find(note_id);
  if (found == entries_.end()) return;
  std::size_t cost = kEntryCost;
  for (const Slot& slot : found->second.slots) {
    if (slot.known) cost += text_cost(slot.decryption);
  }
  assert(cost <= bytes_ && "every kept entry was counted");
  bytes_ -= cost;
  entries_.erase(found);
}

void DecryptedTexts::forget_all() {
  std::lock_guard lock(mutex_);
  entries_ = {};
  bytes_ = 0;
  prefilled_ = false;
  ++epoch_;
}

bool DecryptedTexts::prefilled(const encryption::KeyFingerprint& fingerprint) const {
  std::lock_guard lock(mutex_);
  return prefilled_ && fingerprint == fingerprint_;
}

uint64_t DecryptedTexts::begin_prefill(const encryption::KeyFingerprint& fingerprint) {
  std::lock_guard lock(mutex_);
  // A prefill that keeps nothing (a full set) still belongs to its key.
  switch_key(fingerprint);
  return epoch_;
}

void DecryptedTexts::mark_prefilled(const encryption::KeyFingerprint& fingerprint, uint64_t epoch) {
  std::lock_guard lock(mutex_);
  if (fingerprint == fingerprint_ && epoch == epoch_) prefilled_ = true;
}

uint64_t DecryptedTexts::epoch() const {
  std::lock_guard lock(mutex_);
  return epoch_;
}

std::size_t DecryptedTexts::bytes() const {
  std::lock_guard lock(mutex_);
  return bytes_;
}

std::size_t DecryptedTexts::notes_kept(const encryption::KeyFingerprint& fingerprint) const {
  std::lock_guard lock(mutex_);
  return fingerprint == fingerprint_ ? entries_.size() : 0;
}

const DecryptedTexts::Slot* DecryptedTexts::find(int32_t note_id, NoteField field, uint64_t hash,
                                                 std::size_t size) const {
  const auto found = entries_.find(note_id);
  if (found == entries_.end()) return nullptr;
  const Slot& slot = found->second.slots[static_cast<std::size_t>(field)];
  if (!slot.known || slot.stored_hash != hash || slot.stored_size != size) return nullptr;
  return &slot;
}

void DecryptedTexts::keep(int32_t note_id, NoteField field, Slot slot) {
  slot.decryption.text.shrink_to_fit();
  auto found = entries_.find(note_id);
  if (found == entries_.end()) {
    if (bytes_ + kEntryCost + text_cost(slot.decryption) > max_bytes_) return;
    found = entries_.emplace(note_id, Entry{}).first;
    bytes_ += kEntryCost;
  }
  Slot& kept = found->second.slots[static_cast<std::size_t>(field)];
  if (kept.known) {
    // The stored text changed: the old decryption goes whether or not the new one fits.
    bytes_ -= text_cost(kept.decryption);
    kept = Slot{};
  }
  if (bytes_ + text_cost(slot.decryption) > max_bytes_) return;
  bytes_ += text_cost(slot.decryption);
  kept = std::move(slot);
  assert(bytes_ <= max_bytes_ && "the kept texts never pass their limit");
}

void DecryptedTexts::switch_key(const encryption::KeyFingerprint& fingerprint) {
  if (fingerprint == fingerprint_) return;
  entries_ = {};
  bytes_ = 0;
  fingerprint_ = fingerprint;
  prefilled_ = false;
  ++epoch_;
}

}  // namespace quillspire_lib
