// The SQL function note_like(pattern, x, id, field) on one connection: whether a stored note
// text matches a LIKE pattern, compared as LIKE compares it with the text the user wrote (the
// decryption of x under the note key, or x itself when it was stored before encryption; an
// encrypted text that the key does not open matches nothing; NULL gives NULL).
// `id` is the note's id and `field` 0 for its content, 1 for its highlighted text: the
// decryption is kept under them (decrypted_texts.h), so a search decrypts a note once in the
// program's life, and the match reads the kept text where it lies instead of handing a copy of
// it back to the statement. It lets one statement match, filter, sort and page on what the
// user wrote. Both sides are compared with every run of white space (the no-break space too)
// as one space. text_like(pattern, x) compares plain text (a note's title) the same way.
#pragma once

#include "base/result.h"
#include "db/connection.h"
#include "encryption/encryption.h"

namespace quillspire_lib {

// Registers note_like on the connection with its own copy of the key, released when the
// connection is closed or handed back to the pool. Usable only in statements, not from the schema
// (triggers or views).
Result<void> register_note_text_function(db::Connection& connection, const encryption::Key& key);

}  // namespace quillspire_lib
