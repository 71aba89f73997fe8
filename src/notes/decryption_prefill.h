// Decrypts the live notes' texts that are not kept yet into the kept decryptions, on several
// threads, before a statement that matches every note's text (a search) reads them one by one
// on its own thread. The first search after start otherwise decrypted the whole library in
// one row after another.
#pragma once

#include <cstddef>

#include "base/result.h"
#include "db/connection.h"
#include "encryption/encryption.h"
#include "notes/decrypted_texts.h"

namespace quillspire_lib {

// The threads of a prefill: the cores, at most kMaxPrefillThreads.
std::size_t prefill_threads();
inline constexpr std::size_t kMaxPrefillThreads = 8;

// Reads the live notes' stored texts in batches and gives each to texts.with_decryption on
// `threads` threads; stops once the kept texts are near their limit (the rest decrypt as the
// statement reaches them, as before). What is kept is what one thread would have kept.
Result<void> prefill_decryptions(db::Connection& connection, const encryption::Key& key,
                                 DecryptedTexts& texts, std::size_t threads);

}  // namespace quillspire_lib
