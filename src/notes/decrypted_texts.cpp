// The kept decryptions: one array of entries with an open-addressing index of note ids, their
// texts in an arena, behind a mutex.
#include "notes/decrypted_texts.h"

// XXH3 compiled in from the header: the shared library, linked, cost every start of the program
// its relocations (about 0.9 M instructions), whether it hashed anything or not.
#define XXH_INLINE_ALL
#include <xxhash.h>

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>
#include <limits>
#include <memory>

#include "notes/white_space_folding.h"

namespace quillspire_lib {

namespace {

using Field = std::size_t;

constexpr std::size_t kMinIndexSlots = 64;
// Dropped texts are let go once they are this many bytes and as many as the kept ones, or when
// a text does not fit without them and they are an eighth of what is counted (so that a set
// kept full by a scan does not copy its texts at every miss).
constexpr std::size_t kCompactFrom = 1u << 20;

std::size_t text_cost(std::size_t text_size) {
  return text_size + 1;
}

Field field_of(NoteField field) {
  return static_cast<Field>(field);
}

}  // namespace

uint64_t stored_text_hash(std::string_view stored) {
  return XXH3_64bits(stored.data(), stored.size());
}

DecryptedText DecryptedTexts::decrypt(std::string_view stored, const encryption::Key& key,
                                      std::string& plain) {
  auto opened = encryption::decrypt_content_into(stored, key, plain);
  if (opened.ok()) return {true, plain, false, needs_folding(plain.c_str(), plain.size())};
  plain = opened.error().display();
  return {false, plain, encryption::has_sealed_form(stored), false};
}

void DecryptedTexts::Batch::add(int32_t note_id, NoteField field, uint64_t stored_hash,
                                std::size_t stored_size, const DecryptedText& decryption) {
  items_.push_back({note_id, field, decryption.ok, decryption.sealed, decryption.folds, stored_hash,
                    stored_size, texts_.size(), decryption.text.size()});
  texts_.append(decryption.text);
  texts_.push_back('\0');
}

void DecryptedTexts::Batch::clear() {
  items_.clear();
  texts_.clear();
}

DecryptedTexts& DecryptedTexts::shared() {
  static auto* texts = new DecryptedTexts(kSharedMaxBytes);  // used until the program ends
  return *texts;
}

bool DecryptedTexts::holds(const encryption::KeyFingerprint& fingerprint, int32_t note_id,
                           NoteField field, uint64_t stored_hash, std::size_t stored_size) const {
  std::lock_guard lock(mutex_);
  return fingerprint == fingerprint_ && find(note_id, field, stored_hash, stored_size).has_value();
}

void DecryptedTexts::keep_all(const encryption::KeyFingerprint& fingerprint, const Batch& batch) {
  if (batch.items_.empty()) return;
  // The texts' block is made and written here, before the lock: the arena takes it as it is,
  // and the threads of a prefill do not wait on each other's copies and fresh pages.
  FreshBlock block(batch.texts_.size());
  std::memcpy(block.data(), batch.texts_.data(), batch.texts_.size());
  std::lock_guard lock(mutex_);
  if (fingerprint != fingerprint_) return;
  bool all_kept = true;
  for (const Batch::Item& item : batch.items_) {
    char* text = block.data() + item.text_offset;
    // A text kept meanwhile by another thread stays (Kept::Already).
    all_kept &= keep(item.note_id, item.field, item.stored_hash, item.stored_size,
                     DecryptedText{item.ok, std::string_view(text, item.text_size), item.sealed,
                                   item.folds},
                     text) == Kept::Now;
  }
  if (all_kept) {
    arena_.adopt(std::move(block));
    return;
  }
  // Some texts were not kept: the kept ones are copied into the arena and the block goes, so
  // that no bytes lie in the arena uncounted.
  for (const Batch::Item& item : batch.items_) {
    char* text = block.data() + item.text_offset;
    const std::optional<std::size_t> slot = index_slot_of(item.note_id);
    if (!slot) continue;
    Slot& kept = entries_[index_[*slot] - 1].slots[field_of(item.field)];
    if (kept.text == text) kept.text = arena_.add(std::string_view(text, item.text_size));
  }
}

void DecryptedTexts::forget(int32_t note_id) {
  std::lock_guard lock(mutex_);
  const std::optional<std::size_t> slot = index_slot_of(note_id);
  if (!slot) return;
  const Entry& entry = entries_[index_[*slot] - 1];
  for (Field field = 0; field < 2; ++field) {
    // Its text stays in the arena, still counted, until the next compaction.
    if ((entry.flags[field] & kKnown) != 0) dropped_ += text_cost(entry.slots[field].text_size);
  }
  assert(kEntryCost <= bytes_ && "every kept entry was counted");
  bytes_ -= kEntryCost;
  remove_entry(*slot);
}

void DecryptedTexts::forget_all() {
  std::lock_guard lock(mutex_);
  empty();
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

std::optional<DecryptedText> DecryptedTexts::find(int32_t note_id, NoteField field, uint64_t hash,
                                                  std::size_t size) const {
  // The index walked here rather than through index_slot_of: this runs for every text a search
  // matches.
  if (index_.empty()) return std::nullopt;
  const std::size_t mask = index_.size() - 1;
  for (std::size_t slot = home_of(note_id);; slot = (slot + 1) & mask) {
    const uint32_t at = index_[slot];
    if (at == 0) return std::nullopt;
    const Entry& entry = entries_[at - 1];
    if (entry.note_id != note_id) continue;
    const uint8_t flags = entry.flags[field_of(field)];
    const Slot& kept = entry.slots[field_of(field)];
    if ((flags & kKnown) == 0 || kept.stored_hash != hash || kept.stored_size != size) {
      return std::nullopt;
    }
    return DecryptedText{(flags & kOk) != 0, std::string_view(kept.text, kept.text_size),
                         (flags & kSealed) != 0, (flags & kFolds) != 0};
  }
}

DecryptedTexts::Kept DecryptedTexts::keep(int32_t note_id, NoteField field, uint64_t stored_hash,
                                          std::size_t stored_size, const DecryptedText& decryption,
                                          char* placed) {
  constexpr std::size_t kMax = std::numeric_limits<uint32_t>::max();
  if (stored_size > kMax || decryption.text.size() > kMax) return Kept::Not;
  const std::size_t cost = text_cost(decryption.text.size());
  // One walk of the index finds the entry or the free slot a new one takes: a prefill keeps
  // every note's texts under the lock all its threads wait on.
  if ((entries_.size() + 1) * 2 > index_.size()) {
    rebuild_index(std::max(kMinIndexSlots, index_.size() * 2));
  }
  const std::size_t slot = slot_for(note_id);
  Entry* entry = index_[slot] != 0 ? &entries_[index_[slot] - 1] : nullptr;
  if (entry != nullptr && (entry->flags[field_of(field)] & kKnown) != 0 &&
      entry->slots[field_of(field)].stored_hash == stored_hash &&
      entry->slots[field_of(field)].stored_size == stored_size) {
    return Kept::Already;
  }
  if (entry == nullptr && bytes_ + kEntryCost + cost > max_bytes_) return Kept::Not;
  const auto set = [&](char* text) {
    entry->slots[field_of(field)] = Slot{stored_hash, text, static_cast<uint32_t>(stored_size),
                                         static_cast<uint32_t>(decryption.text.size())};
    entry->flags[field_of(field)] =
        static_cast<uint8_t>(kKnown | (decryption.ok ? kOk : 0) |
                             (decryption.sealed ? kSealed : 0) | (decryption.folds ? kFolds : 0));
  };
  if (entry != nullptr && (entry->flags[field_of(field)] & kKnown) != 0) {
    // The stored text changed. A new text no longer than the old one takes its place (an edit
    // in a full set is kept); otherwise the old one goes whether or not the new one fits.
    Slot& old = entry->slots[field_of(field)];
    if (placed == nullptr && decryption.text.size() <= old.text_size) {
      std::memcpy(old.text, decryption.text.data(), decryption.text.size());
      old.text[decryption.text.size()] = '\0';
      dropped_ += old.text_size - decryption.text.size();
      set(old.text);
      return Kept::Now;
    }
    dropped_ += text_cost(old.text_size);
    entry->flags[field_of(field)] = 0;
    old = Slot{};
  }
  const std::size_t need = (entry == nullptr ? kEntryCost : 0) + cost;
  const bool fits_once_compacted = bytes_ - dropped_ + need <= max_bytes_;
  const bool mostly_dropped = dropped_ >= kCompactFrom && dropped_ >= bytes_ - dropped_;
  const bool makes_room =
      bytes_ + need > max_bytes_ && fits_once_compacted && dropped_ * 8 >= bytes_;
  // Not while a block of texts is placed outside the arena: its texts would be copied too.
  if (placed == nullptr && (mostly_dropped || makes_room)) compact();
  if (bytes_ + need > max_bytes_) return Kept::Not;
  if (entry == nullptr) {
    entry = &add_entry(note_id, slot);
    bytes_ += kEntryCost;
  }
  set(placed != nullptr ? placed : arena_.add(decryption.text));
  bytes_ += cost;
  assert(bytes_ <= max_bytes_ && "the kept texts never pass their limit");
  return Kept::Now;
}

void DecryptedTexts::switch_key(const encryption::KeyFingerprint& fingerprint) {
  if (fingerprint == fingerprint_) return;
  empty();
  fingerprint_ = fingerprint;
  prefilled_ = false;
  ++epoch_;
}

void DecryptedTexts::empty() {
  entries_ = {};
  index_ = {};
  index_shift_ = 64;
  arena_.clear();
  bytes_ = 0;
  dropped_ = 0;
}

void DecryptedTexts::compact() {
  TextArena kept;
  for (Entry& entry : entries_) {
    for (Field field = 0; field < 2; ++field) {
      Slot& slot = entry.slots[field];
      if ((entry.flags[field] & kKnown) != 0) {
        slot.text = kept.add(std::string_view(slot.text, slot.text_size));
      }
    }
  }
  arena_ = std::move(kept);
  bytes_ -= dropped_;
  dropped_ = 0;
}

std::size_t DecryptedTexts::home_of(int32_t note_id) const {
  // Fibonacci hashing: ids that follow one another spread over the index.
  const uint64_t mixed =
      static_cast<uint64_t>(static_cast<uint32_t>(note_id)) * 0x9E3779B97F4A7C15ull;
  return static_cast<std::size_t>(mixed >> index_shift_);
}

std::optional<std::size_t> DecryptedTexts::index_slot_of(int32_t note_id) const {
  if (index_.empty()) return std::nullopt;
  const std::size_t mask = index_.size() - 1;
  for (std::size_t slot = home_of(note_id);; slot = (slot + 1) & mask) {
    const uint32_t at = index_[slot];
    if (at == 0) return std::nullopt;
    if (entries_[at - 1].note_id == note_id) return slot;
  }
}

std::size_t DecryptedTexts::slot_for(int32_t note_id) const {
  assert(!index_.empty() && "the index has room for the note");
  const std::size_t mask = index_.size() - 1;
  for (std::size_t slot = home_of(note_id);; slot = (slot + 1) & mask) {
    const uint32_t at = index_[slot];
    if (at == 0 || entries_[at - 1].note_id == note_id) return slot;
  }
}

DecryptedTexts::Entry& DecryptedTexts::add_entry(int32_t note_id, std::size_t free_slot) {
  assert(index_[free_slot] == 0 && (entries_.size() + 1) * 2 <= index_.size() &&
         "a new entry takes a free slot of an index at most half full");
  entries_.push_back(Entry{note_id, {0, 0}, {}});
  index_[free_slot] = static_cast<uint32_t>(entries_.size());
  return entries_.back();
}

void DecryptedTexts::remove_entry(std::size_t index_slot) {
  const std::size_t position = index_[index_slot] - 1;
  // The slots after it in its run move back where their ids may lie (no tombstones, so a
  // lookup never walks past removed entries).
  const std::size_t mask = index_.size() - 1;
  std::size_t hole = index_slot;
  for (std::size_t next = (hole + 1) & mask; index_[next] != 0; next = (next + 1) & mask) {
    const std::size_t home = home_of(entries_[index_[next] - 1].note_id);
    // Whether `home` lies cyclically outside (hole, next]: then the entry may fill the hole.
    const bool movable =
        hole <= next ? (home <= hole || home > next) : (home <= hole && home > next);
    if (movable) {
      index_[hole] = index_[next];
      hole = next;
    }
  }
  index_[hole] = 0;
  // The last entry takes the removed one's place in the array.
  const std::size_t last = entries_.size() - 1;
  if (position != last) {
    const std::optional<std::size_t> moved = index_slot_of(entries_[last].note_id);
    assert(moved && "every entry is in the index");
    entries_[position] = entries_[last];
    index_[*moved] = static_cast<uint32_t>(position + 1);
  }
  entries_.pop_back();
}

void DecryptedTexts::reserve(std::size_t notes) {
  std::lock_guard lock(mutex_);
  // What is reserved is not counted until it is used: at most a quarter of the limit.
  notes = std::min(notes, max_bytes_ / 4 / kEntryCost);
  if (notes <= entries_.capacity()) return;
  entries_.reserve(notes);
  std::size_t slots = kMinIndexSlots;
  while (slots < notes * 2) slots *= 2;
  if (slots > index_.size()) rebuild_index(slots);
}

void DecryptedTexts::rebuild_index(std::size_t slots) {
  index_.assign(slots, 0);
  index_shift_ = 64 - static_cast<unsigned>(std::countr_zero(slots));
  const std::size_t mask = slots - 1;
  for (std::size_t position = 0; position < entries_.size(); ++position) {
    std::size_t slot = home_of(entries_[position].note_id);
    while (index_[slot] != 0) slot = (slot + 1) & mask;
    index_[slot] = static_cast<uint32_t>(position + 1);
  }
}

}  // namespace quillspire_lib
