// Decrypts the live notes' texts that are not kept yet into the kept decryptions, on several
// threads, before a statement that matches every note's text (a search) reads them one by one
// on its own thread. The first search after start otherwise decrypted the whole library in
// one row after another. The notes are read in ranges of ids, each thread taking the next
// range on a connection of its own, so that the reading is shared out as the decrypting is.
//
// In a program with a page the fill starts in the background, at a lower priority, as soon as
// a command has the key (start_background_prefill): the reader's first search then finds the
// texts kept, and the commands sent meanwhile never wait behind it.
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

// Fills `texts` from the library of `connection` on `threads` threads (this one among them,
// on `connection`) and returns once every range of notes is done, or the kept texts are near
// their limit (the rest decrypt as the statement reaches them, as before). A background fill
// of the same library and key is joined: what it decrypted is used, the ranges it has not
// reached are shared among these threads and its own, and none is decrypted twice. What is
// kept is what one thread would have kept.
Result<void> prefill_decryptions(db::Connection& connection, const encryption::Key& key,
                                 DecryptedTexts& texts, std::size_t threads);

// Starts filling `texts` from the library of `connection` (its own connections, not this
// one) on `threads` threads of a lower priority, and returns at once. Nothing is started when
// the texts are prefilled under the key already or a fill of that library and key is under
// way; a fill of another library or key is stopped first.
void start_background_prefill(db::Connection& connection, const encryption::Key& key,
                              DecryptedTexts& texts, std::size_t threads);

// Stops the background fill, if any, and waits for its threads (tests; the program's end
// stops it the same way).
void stop_background_prefill();

}  // namespace quillspire_lib
