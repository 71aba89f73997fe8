// Loading one note with its category name and tags, decrypted.
#pragma once

#include <cstdint>

#include "db/connection.h"
#include "encryption/encryption.h"
#include "lib/records.h"
#include "lib/result.h"

namespace quillspire_lib {

// Failure of the note query: "获取笔记失败: " + the database error; of the tag query: the
// database error alone.
Result<Note> get_note_by_id_with_decrypt(db::Connection& connection, int32_t id,
                                         const encryption::Key& key);

}  // namespace quillspire_lib
