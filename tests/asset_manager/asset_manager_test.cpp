// Asset directory clean-up on a real data directory: which names count as book ids, that a
// plain file is skipped, and that links are removed without touching what they point to.
#include "asset_manager/asset_manager.h"

#include <gtest/gtest.h>

#include <fstream>

#include "db/schema.h"
#include "support/test_support.h"

namespace {

using namespace quillspire_lib;
using asset_manager::AssetManager;
using asset_manager::parse_asset_dir_name;
namespace fs = std::filesystem;

// Accepts an optional single sign followed by ASCII digits within the int32 range. Leading zeros
// are allowed, and "-0" reads as 0. Anything else gives no id, including whitespace, hexadecimal
// and values that overflow.
TEST(AssetDirName, ReadsSignedDecimalIdsOnly) {
  const std::pair<const char*, std::optional<int32_t>> cases[] = {
      {"12", 12},
      {"007", 7},
      {"-5", -5},
      {"+3", 3},
      {"-0", 0},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"2147483648", std::nullopt},
      {"99999999999", std::nullopt},
      {"99999999999999999999999", std::nullopt},
      {"", std::nullopt},
      {"+", std::nullopt},
      {"-", std::nullopt},
      {"+-3", std::nullopt},
      {"12a", std::nullopt},
      {"notes", std::nullopt},
      {"1 2", std::nullopt},
      {" 12", std::nullopt},
      {"12 ", std::nullopt},
      {"0x1f", std::nullopt},
      {"１２", std::nullopt},  // full-width digits are no ASCII digits
  };
  for (const auto& [name, id] : cases) EXPECT_EQ(parse_asset_dir_name(name), id) << name;
}

// Each test gets a data directory whose library holds books 3 and 7. outside_ is a directory apart
// from it, used for link targets.
class AssetCleanup : public testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(app_.data_dir());
    auto opened = db::init_db(app_.data_dir() / "library.db");
    ASSERT_TRUE(opened) << opened.error();
    conn_ = std::move(opened).value();
    ASSERT_TRUE(conn_.execute(
        "INSERT INTO books (id, title, file_path) VALUES (3, 'a', '/a'), (7, 'b', '/b')"));
  }

  fs::path assets() const { return app_.data_dir() / "assets"; }
  // Every asset directory gets a nested file, so its removal has to take contents along.
  void make_dir(const std::string& name) {
    fs::create_directories(assets() / name / "inner");
    std::ofstream(assets() / name / "inner" / "f") << "x";
  }
  // Yields the number of entries removed.
  Result<uint32_t> cleanup() { return AssetManager::cleanup_orphaned_assets(app_.app(), conn_); }

  quillspire_test::TestApp app_;
  quillspire_test::TempDir outside_;
  db::Connection conn_;
};

// With no assets directory nothing is removed, and removing one book's assets still succeeds.
TEST_F(AssetCleanup, NoAssetsDirectory) {
  auto removed = cleanup();
  ASSERT_TRUE(removed) << removed.error();
  EXPECT_EQ(*removed, 0u);
  EXPECT_TRUE(AssetManager::cleanup_book_assets(app_.app(), 3));
}

// Tracing the names: "12" and "-5" read as ids of no book and are removed. "007" reads as 7 and
// "+3" as 3, both existing books, so they are kept. "12a", "notes", "1 2" and the overflowing
// "99999999999" are no ids and are kept, as is "3". That gives 2.
TEST_F(AssetCleanup, RemovesDirectoriesOfNoBook) {
  for (const char* name : {"12", "007", "-5", "+3", "12a", "notes", "1 2", "99999999999", "3"}) {
    make_dir(name);
  }
  auto removed = cleanup();
  ASSERT_TRUE(removed) << removed.error();
  EXPECT_EQ(*removed, 2u);
  for (const char* gone : {"12", "-5"}) EXPECT_FALSE(fs::exists(assets() / gone)) << gone;
  for (const char* kept : {"007", "+3", "12a", "notes", "1 2", "99999999999", "3"}) {
    EXPECT_TRUE(fs::exists(assets() / kept / "inner" / "f")) << kept;
  }
}

// Only directories count: the files "42" and "3x" stay and are not counted, so the count is the
// two directories.
TEST_F(AssetCleanup, PlainFileNamedAsAnIdIsSkipped) {
  make_dir("12");
  make_dir("40");
  std::ofstream(assets() / "42") << "x";
  std::ofstream(assets() / "3x") << "x";
  auto removed = cleanup();
  ASSERT_TRUE(removed) << removed.error();
  EXPECT_EQ(*removed, 2u);
  EXPECT_FALSE(fs::exists(assets() / "12"));
  EXPECT_FALSE(fs::exists(assets() / "40"));
  EXPECT_TRUE(fs::is_regular_file(assets() / "42"));
  EXPECT_TRUE(fs::is_regular_file(assets() / "3x"));
}

// All three links name no book: 13, 5 and the dangling 14. All three are removed as links, so the
// count is 3, and the directory they point to keeps its file. Book 5's cleanup then finds nothing
// and still succeeds.
TEST_F(AssetCleanup, LinkedEntryIsRemovedAsTheLink) {
  fs::create_directories(outside_.path() / "target");
  std::ofstream(outside_.path() / "target" / "keep") << "x";
  fs::create_directories(assets());
  fs::create_directory_symlink(outside_.path() / "target", assets() / "13");
  fs::create_directory_symlink(outside_.path() / "target", assets() / "5");
  fs::create_symlink(outside_.path() / "missing", assets() / "14");

  auto removed = cleanup();
  ASSERT_TRUE(removed) << removed.error();
  EXPECT_EQ(*removed, 3u);
  EXPECT_TRUE(AssetManager::cleanup_book_assets(app_.app(), 5));
  EXPECT_TRUE(fs::is_empty(assets()));
  EXPECT_TRUE(fs::exists(outside_.path() / "target" / "keep"));
}

// When the assets path is itself a link, nothing behind it is walked or counted. Book 3's cleanup
// succeeds and leaves the linked directory's "3" in place.
TEST_F(AssetCleanup, LinkedAssetsDirectoryIsNotWalked) {
  fs::create_directories(outside_.path() / "elsewhere" / "12");
  fs::create_directories(outside_.path() / "elsewhere" / "3");
  fs::create_directory_symlink(outside_.path() / "elsewhere", assets());

  auto removed = cleanup();
  ASSERT_TRUE(removed) << removed.error();
  EXPECT_EQ(*removed, 0u);
  EXPECT_TRUE(AssetManager::cleanup_book_assets(app_.app(), 3));
  EXPECT_TRUE(fs::exists(outside_.path() / "elsewhere" / "12"));
  EXPECT_TRUE(fs::exists(outside_.path() / "elsewhere" / "3"));
}

// Only the named book's directory goes, with its contents; book 7's stays.
TEST_F(AssetCleanup, BookAssetsRemovedWithContents) {
  make_dir("3");
  make_dir("7");
  EXPECT_TRUE(AssetManager::cleanup_book_assets(app_.app(), 3));
  EXPECT_FALSE(fs::exists(assets() / "3"));
  EXPECT_TRUE(fs::exists(assets() / "7" / "inner" / "f"));
  // A book without a directory: nothing to do.
  EXPECT_TRUE(AssetManager::cleanup_book_assets(app_.app(), 8));
}

}  // namespace
