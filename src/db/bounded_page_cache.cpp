// The bounded page cache: the connection's cache_size read, set, and set back.
#include "db/bounded_page_cache.h"

#include <string>

namespace quillspire_lib::db {

BoundedPageCache::BoundedPageCache(Connection& conn, int kib) : conn_(conn) {
  auto size =
      query_row(conn_, "PRAGMA cache_size", {}, [](Statement& row) { return row.get_i64(0); });
  if (!size) return;
  saved_ = *size;
  (void)conn_.execute("PRAGMA cache_size = -" + std::to_string(kib));
}

BoundedPageCache::~BoundedPageCache() {
  if (saved_) (void)conn_.execute("PRAGMA cache_size = " + std::to_string(*saved_));
}

}  // namespace quillspire_lib::db
