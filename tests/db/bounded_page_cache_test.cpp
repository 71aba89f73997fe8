// The bounded page cache: the connection's cache is held to the size asked while it lives and
// has its own size back after, whether that was set in KiB, in pages or left as SQLite's.
#include "db/bounded_page_cache.h"

#include <gtest/gtest.h>

#include <string>

#include "db/schema.h"
#include "support/test_support.h"

namespace quillspire_lib::db {
namespace {

int64_t cache_size(Connection& conn) {
  auto size = query_row(conn, "PRAGMA cache_size", {}, [](Statement& s) { return s.get_i64(0); });
  EXPECT_TRUE(size) << size.error();
  return size ? *size : 0;
}

TEST(BoundedPageCache, HoldsTheCacheWhileItLivesAndGivesItsSizeBack) {
  quillspire_test::TempDir dir;
  auto conn = init_db(dir.path() / "library.db");
  ASSERT_TRUE(conn) << conn.error();
  // Each connection's own size: SQLite's default, KiB, pages.
  for (const char* own : {"", "-3000", "500"}) {
    SCOPED_TRACE(own);
    if (*own != '\0') {
      ASSERT_TRUE(conn->execute(std::string("PRAGMA cache_size = ") + own));
    }
    const int64_t before = cache_size(*conn);
    {
      const BoundedPageCache bounded(*conn, 128);
      EXPECT_EQ(cache_size(*conn), -128);
    }
    EXPECT_EQ(cache_size(*conn), before);
  }
}

}  // namespace
}  // namespace quillspire_lib::db
