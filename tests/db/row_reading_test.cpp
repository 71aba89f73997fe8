// Strict column reading: the stored type is checked before anything is converted.
#include <gtest/gtest.h>

#include "db/connection.h"
#include "support/test_support.h"

namespace quillspire_lib::db {
namespace {

// One row holds a value of each stored type; text, real, NULL and blob are refused where an
// integer or text is asked for, each with an error naming the column, while the integer 7 reads as
// the real 7.0.
TEST(RowReading, ChecksTypesAndRanges) {
  quillspire_test::TempDir dir;
  auto conn = Connection::open(dir.path() / "t.db");
  ASSERT_TRUE(conn);
  auto stmt = conn->prepare(
      "SELECT 1 AS i, 3000000000 AS big, 'x' AS t, NULL AS n, 2.5 AS r, 7 AS seven, "
      "x'00' AS b");
  ASSERT_TRUE(stmt);
  ASSERT_TRUE(*stmt->step());
  EXPECT_EQ(*stmt->get_i32(0), 1);
  // 3000000000 is above the 32-bit maximum of 2147483647, so get_i32 refuses it while get_i64
  // reads it.
  EXPECT_EQ(stmt->get_i32(1).error(), "Integer 3000000000 out of range at index 1");
  EXPECT_EQ(*stmt->get_i64(1), 3000000000);
  EXPECT_EQ(stmt->get_i32(2).error(), "Invalid column type Text at index: 2, name: t");
  EXPECT_EQ(stmt->get_text(3).error(), "Invalid column type Null at index: 3, name: n");
  // On NULL the optional getter succeeds with an empty value, but a present integer is still
  // range-checked, as get_opt_i32 shows.
  EXPECT_FALSE(stmt->get_opt_text(3)->has_value());
  EXPECT_EQ(stmt->get_i32(4).error(), "Invalid column type Real at index: 4, name: r");
  EXPECT_EQ(*stmt->get_f64(5), 7.0);
  EXPECT_EQ(stmt->get_opt_i32(1).error(), "Integer 3000000000 out of range at index 1");
  EXPECT_EQ(stmt->get_text(6).error(), "Invalid column type Blob at index: 6, name: b");

  // A query that yields no row is an error carrying kNoRowsText, not a default value.
  auto none = query_row(*conn, "SELECT 1 WHERE 0", {}, [](Statement& s) { return s.get_i32(0); });
  EXPECT_EQ(none.error(), kNoRowsText);
}

TEST(RowReading, TransactionRollsBackUnlessCommitted) {
  quillspire_test::TempDir dir;
  auto conn = Connection::open(dir.path() / "t.db");
  ASSERT_TRUE(conn);
  ASSERT_TRUE(conn->execute("CREATE TABLE t (v INTEGER)"));
  {
    // This transaction ends without commit, so its insert of 1 is rolled back and only the
    // committed 2 remains.
    auto tx = Transaction::begin(*conn);
    ASSERT_TRUE(tx);
    ASSERT_TRUE(execute_with(*conn, "INSERT INTO t VALUES (?1)", {Value::of(1)}));
  }
  {
    auto tx = Transaction::begin(*conn);
    ASSERT_TRUE(tx);
    ASSERT_TRUE(execute_with(*conn, "INSERT INTO t VALUES (?1)", {Value::of(2)}));
    ASSERT_TRUE(tx->commit());
  }
  auto values = query_list(*conn, "SELECT v FROM t", {}, [](Statement& s) { return s.get_i32(0); });
  ASSERT_TRUE(values);
  EXPECT_EQ(*values, std::vector<int32_t>{2});
}

}  // namespace
}  // namespace quillspire_lib::db
