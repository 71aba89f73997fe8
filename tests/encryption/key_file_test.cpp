// The key file: made once with mode 0600, never replaced, refused at the wrong size or when it
// is no file, made private when others could read it, cleared of what an interrupted
// creation left (looked for once for each key file found), and safe when several first uses
// race.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <set>
#include <thread>

#include "encryption/encryption.h"
#include "support/test_support.h"

namespace quillspire_lib::encryption {
namespace {

using quillspire_test::TempDir;
namespace fs = std::filesystem;

std::string read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(KeyFile, FirstUseMakesAPrivateKeyThatLaterUsesRead) {
  TempDir dir;
  const fs::path path = dir.path() / "missing" / "parent" / "encryption.key";
  auto made = get_or_create_key(path);
  ASSERT_TRUE(made.ok()) << made.error().display();
  EXPECT_EQ(made->size(), 32u);
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(read_bytes(path), std::string(made->begin(), made->end()));
  auto again = get_or_create_key(path);
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(*again, *made);
  // Only the key file is left: the temporary file it was written through is gone.
  EXPECT_EQ(std::distance(fs::directory_iterator(path.parent_path()), fs::directory_iterator()), 1);
}

TEST(KeyFile, FileOfAnotherSizeIsRefusedAndLeftAsItIs) {
  TempDir dir;
  const fs::path path = dir.path() / "encryption.key";
  for (const std::size_t size : {0u, 31u, 33u, 4096u}) {
    const std::string contents(size, 'k');
    std::ofstream(path, std::ios::binary | std::ios::trunc) << contents;
    auto key = get_or_create_key(path);
    ASSERT_FALSE(key.ok()) << size;
    EXPECT_EQ(key.error().kind(), EncryptionError::Kind::Key);
    EXPECT_EQ(key.error().display(), "密钥管理错误: 密钥文件大小不正确");
    EXPECT_EQ(read_bytes(path), contents);
  }
}

TEST(KeyFile, UnwritableLocationIsAnIoError) {
  TempDir dir;
  std::ofstream(dir.path() / "plain-file") << "x";
  auto key = get_or_create_key(dir.path() / "plain-file" / "encryption.key");
  ASSERT_FALSE(key.ok());
  EXPECT_EQ(key.error().kind(), EncryptionError::Kind::Io);
  EXPECT_EQ(key.error().display().rfind("IO错误: ", 0), 0u) << key.error().display();
}

TEST(KeyFile, ReadingTellsAMissingFileApartAndMakesNothing) {
  TempDir dir;
  const fs::path path = dir.path() / "encryption.key";
  auto key = read_key(path);
  ASSERT_TRUE(key.ok()) << key.error().display();
  EXPECT_EQ(key.value(), std::nullopt);
  EXPECT_FALSE(fs::exists(path));
}

// Only the group and other bits go: a key the owner made read-only stays read-only.
TEST(KeyFile, AKeyFileOthersCouldReadIsMadeTheOwnersAlone) {
  TempDir dir;
  const fs::path path = dir.path() / "encryption.key";
  const std::string stored(32, 'k');
  const std::pair<mode_t, mode_t> modes[] = {{0644, 0600}, {0666, 0600}, {0640, 0600},
                                             {0444, 0400}, {0600, 0600}, {0400, 0400}};
  for (const auto& [before, after] : modes) {
    fs::remove(path);
    std::ofstream(path, std::ios::binary) << stored;
    ASSERT_EQ(::chmod(path.c_str(), before), 0);
    auto key = read_key(path);
    ASSERT_TRUE(key.ok() && key.value()) << std::oct << before;
    EXPECT_EQ(std::string(key.value()->begin(), key.value()->end()), stored);
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, after) << std::oct << before;
  }
}

// A creation killed before its link leaves "encryption.key.tmp-XXXXXX"; the next use that finds
// or makes the key removes it, and nothing else.
TEST(KeyFile, WhatAnInterruptedCreationLeftGoesOnceAKeyIsInPlace) {
  for (const bool key_in_place : {false, true}) {
    TempDir dir;
    const fs::path path = dir.path() / "encryption.key";
    const char* left[] = {"encryption.key.tmp-a1B2c3", "encryption.key.tmp-zzzzzz"};
    const char* kept[] = {"encryption.key.tmp-longer-name", "library.db", "other.key.tmp-a1B2c3"};
    for (const char* name : left) std::ofstream(dir.path() / name) << std::string(32, 't');
    for (const char* name : kept) std::ofstream(dir.path() / name) << "x";
    if (key_in_place) std::ofstream(path, std::ios::binary) << std::string(32, 'k');
    auto key = get_or_create_key(path);
    ASSERT_TRUE(key.ok()) << key.error().display();
    for (const char* name : left) EXPECT_FALSE(fs::exists(dir.path() / name)) << name;
    for (const char* name : kept) EXPECT_TRUE(fs::exists(dir.path() / name)) << name;
    EXPECT_EQ(read_bytes(path), std::string(key->begin(), key->end()));
  }
}

// The files beside a key are looked through once for each key file found, not at every read:
// a leftover that appears beside a key already read stays until the key file is another file
// (put back from a copy, or made anew once it was gone).
TEST(KeyFile, LeftoversAreLookedForOnceForEachKeyFileFound) {
  struct Case {
    const char* between;
    std::function<void(const fs::path&)> change;
    bool removed;
  };
  const Case cases[] = {
      {"the same file read again", [](const fs::path&) {}, false},
      {"the file put back from a copy",
       [](const fs::path& key) {
         const fs::path copy = key.string() + ".copy";
         fs::copy_file(key, copy);
         fs::rename(copy, key);
       },
       true},
      {"the file made anew",
       [](const fs::path& key) {
         fs::remove(key);
         ASSERT_TRUE(get_or_create_key(key).ok());
       },
       true},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const fs::path path = dir.path() / "encryption.key";
    ASSERT_TRUE(get_or_create_key(path).ok());
    ASSERT_TRUE(read_key(path).ok());
    const fs::path left = dir.path() / "encryption.key.tmp-a1B2c3";
    std::ofstream(left) << std::string(32, 't');
    c.change(path);
    auto key = read_key(path);
    ASSERT_TRUE(key.ok() && key.value()) << c.between;
    EXPECT_EQ(!fs::exists(left), c.removed) << c.between;
  }
}

// A FIFO (or a folder) where the key should be is refused at once, never waited on.
TEST(KeyFile, SomethingThatIsNoFileIsRefused) {
  TempDir dir;
  const fs::path fifo = dir.path() / "fifo.key", folder = dir.path() / "folder.key";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::create_directory(folder);
  for (const fs::path& path : {fifo, folder}) {
    auto key = get_or_create_key(path);
    ASSERT_FALSE(key.ok()) << path;
    EXPECT_EQ(key.error().display(), "密钥管理错误: 密钥文件不是普通文件") << path;
  }
}

TEST(KeyFile, SimultaneousFirstUsesAllGetTheKeyThatStays) {
  for (int round = 0; round < 20; ++round) {
    TempDir dir;
    const fs::path path = dir.path() / "encryption.key";
    constexpr int kThreads = 8;
    std::vector<Key> keys(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&, t] {
        auto key = get_or_create_key(path);
        if (key.ok()) keys[t] = *key;
      });
    }
    for (auto& thread : threads) thread.join();
    const std::string stored = read_bytes(path);
    ASSERT_EQ(stored.size(), 32u);
    for (const Key& key : keys) EXPECT_EQ(std::string(key.begin(), key.end()), stored);
  }
}

}  // namespace
}  // namespace quillspire_lib::encryption
