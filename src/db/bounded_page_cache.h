// A connection's page cache held to a few pages while one operation reads or writes many pages
// once, and given back its size after: SQLite's own 2 MB would be filled with pages that are
// not read again, each a fresh page of memory the first time.
#pragma once

#include <cstdint>
#include <optional>

#include "db/connection.h"

namespace quillspire_lib::db {

class BoundedPageCache {
 public:
  // Holds the cache of `conn` to `kib` KiB while it lives.
  BoundedPageCache(Connection& conn, int kib);
  ~BoundedPageCache();
  BoundedPageCache(const BoundedPageCache&) = delete;
  BoundedPageCache& operator=(const BoundedPageCache&) = delete;

 private:
  Connection& conn_;
  std::optional<int64_t> saved_;
};

}  // namespace quillspire_lib::db
