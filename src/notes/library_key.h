// Which note keys a library's encrypted texts were written under. The library records the
// fingerprint of each key it accepted (never the key), and accepts a key it has not recorded
// only when that key opens one of its encrypted texts, or when it holds none: so no command
// makes a new key for a library whose notes need the old one, or writes under a key that is
// not the notes' own.
#pragma once

#include "base/result.h"
#include "db/connection.h"
#include "encryption/encryption.h"

namespace quillspire_lib {

enum class KeyStanding {
  Recorded,      // the library recorded this key
  NoSealedText,  // the library holds no encrypted text: any key will do
  OpensAText,    // not recorded, but it opens an encrypted text of the library
  Foreign,       // the library holds encrypted texts and the key opens none of them
};

// The standing of `key` in the library; with no key (none in place yet), NoSealedText or
// Foreign. The encrypted texts are the notes' contents and marked passages (in the trash too)
// and the API keys, looked at newest note first; only texts of the cipher's form count, so a
// library holding only texts stored before encryption existed holds none.
Result<KeyStanding> key_standing(db::Connection& connection, const encryption::Key* key);

// Records the key as one the library's texts are written under. A library that cannot be
// written (read-only) records nothing; the key then has its standing looked up again next time.
void record_key(db::Connection& connection, const encryption::Key& key);

}  // namespace quillspire_lib
