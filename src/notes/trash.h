// The removal of notes that have been in the trash for more than 30 days: shared by the
// cleanup_trash command and the daily trash purge.
#pragma once

#include <cstdint>

#include "base/result.h"
#include "db/connection.h"

namespace quillspire_lib {

// Deletes every note whose deleted_at is more than 30 days before the database's current
// UTC time (a note deleted exactly 30 days ago to the second stays); their tag links and
// action records go with them. Gives the number of notes removed.
Result<int64_t> purge_old_trash(db::Connection& connection);

}  // namespace quillspire_lib
