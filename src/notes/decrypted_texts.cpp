// The kept decryptions: one map from note id to the two texts of the note, behind a mutex.
#include "notes/decrypted_texts.h"

#include <bit>
#include <cassert>
#include <cstring>

#include "notes/white_space_folding.h"

namespace quillspire_lib {

namespace {

// What one entry costs beyond its texts: the entry, the map's node and bucket, the allocator's
// header.
constexpr std::size_t kEntryCost = 96 + 2 * sizeof(Decryption);

std::size_t text_cost(const Decryption& decryption) {
  return decryption.text.capacity() + 1;
}

constexpr uint64_t kPrime1 = 0x9E3779B185EBCA87ULL, kPrime2 = 0xC2B2AE3D27D4EB4FULL,
                   kPrime3 = 0x165667B19E3779F9ULL, kPrime4 = 0x85EBCA77C2B2AE63ULL,
                   kPrime5 = 0x27D4EB2F165667C5ULL;

uint64_t load64(const char* p) {
  uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

uint64_t mix_round(uint64_t lane, uint64_t input) {
  return std::rotl(lane + input * kPrime2, 31) * kPrime1;
}

uint64_t merge(uint64_t hash, uint64_t lane) {
  return (hash ^ mix_round(0, lane)) * kPrime1 + kPrime4;
}

}  // namespace

uint64_t stored_text_hash(std::string_view stored) {
  const char* p = stored.data();
  const char* const end = p + stored.size();
  uint64_t hash;
  if (stored.size() >= 32) {
    uint64_t lanes[4] = {kPrime1 + kPrime2, kPrime2, 0, 0 - kPrime1};
    for (; end - p >= 32; p += 32) {
      for (int k = 0; k < 4; ++k) lanes[k] = mix_round(lanes[k], load64(p + 8 * k));
    }
    hash = std::rotl(lanes[0], 1) + std::rotl(lanes[1], 7) + std::rotl(lanes[2], 12) +
           std::rotl(lanes[3], 18);
    for (const uint64_t lane : lanes) hash = merge(hash, lane);
  } else {
    hash = kPrime5;
  }
  hash += stored.size();
  for (; end - p >= 8; p += 8)
    hash = std::rotl(hash ^ mix_round(0, load64(p)), 27) * kPrime1 + kPrime4;
  for (; p < end; ++p) {
    hash = std::rotl(hash ^ (static_cast<unsigned char>(*p) * kPrime5), 11) * kPrime1;
  }
  hash ^= hash >> 33;
  hash *= kPrime2;
  hash ^= hash >> 29;
  hash *= kPrime3;
  return hash ^ (hash >> 32);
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
