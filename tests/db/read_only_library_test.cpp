// A library its owner made read-only, through the command harness: the books and notes are
// read, every write answers SQLite's read-only error, and nothing is made writable or written.
// The harness runs as the library's owner, an unprivileged user (root would write whatever
// the permissions say): `nobody` when the tests run as root, else the tests' own user.
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "base/json.h"
#include "support/test_support.h"

namespace quillspire_test {
namespace {

using quillspire_lib::Json;

// Reads the file as raw bytes, so the library can be compared byte for byte before and after the
// read-only run.
std::string contents_of(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Owner {
  uid_t uid;
  gid_t gid;
};

// Without root, the tests' own effective ids serve as the owner; as root, the `nobody` entry is
// looked up, and fixed ids are used when there is none.
Owner unprivileged_owner() {
  if (::geteuid() != 0) return {::geteuid(), ::getegid()};
  const passwd* nobody = ::getpwnam("nobody");
  return nobody != nullptr ? Owner{nobody->pw_uid, nobody->pw_gid} : Owner{65534, 65534};
}

// lchown changes a link itself rather than what it points to, so only entries inside the tree
// change owner; the root is handed over first, then every entry below it.
void give_to(const fs::path& root, const Owner& owner) {
  ASSERT_EQ(::lchown(root.c_str(), owner.uid, owner.gid), 0) << root;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    ASSERT_EQ(::lchown(entry.path().c_str(), owner.uid, owner.gid), 0) << entry.path();
  }
}

// The harness in batch mode as `owner`: one answer a call, in order (events left out).
std::vector<Json> run_as(const Owner& owner, const fs::path& xdg, const std::string& calls) {
  // The harness's stdin and stdout are files in a directory of their own, handed to the owner so
  // the child can still open them after it has taken the owner's ids.
  TempDir io;
  const fs::path in_path = io.path() / "stdin", out_path = io.path() / "stdout";
  std::ofstream(in_path) << calls;
  give_to(io.path(), owner);
  // Only the child redirects its streams and changes ids; the parent keeps its own for the checks
  // after the wait.
  const pid_t pid = ::fork();
  if (pid == 0) {
    std::freopen(in_path.c_str(), "rb", stdin);
    std::freopen(out_path.c_str(), "wb", stdout);
    std::freopen("/dev/null", "wb", stderr);
    // Supplementary groups are dropped first, then the group ids, and the user ids last, because
    // once root is given up the process can no longer change its groups; any failure ends the
    // child with a nonzero status.
    if (::geteuid() == 0 &&
        (::setgroups(0, nullptr) != 0 || ::setresgid(owner.gid, owner.gid, owner.gid) != 0 ||
         ::setresuid(owner.uid, owner.uid, owner.uid) != 0)) {
      _exit(126);
    }
    ::setenv("XDG_DATA_HOME", xdg.c_str(), 1);
    // The strings are mutable because execv takes char* arguments.
    std::string program = QUILLSPIRE_INVOKE, batch = "--batch";
    char* argv[] = {program.data(), batch.data(), nullptr};
    ::execv(program.c_str(), argv);
    // Reached only when execv failed; the nonzero status is reported by the parent's exit check.
    _exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // The test fails unless the harness ended normally with status 0, which also catches the child's
  // early exits above.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  std::vector<Json> answers;
  std::istringstream lines(contents_of(out_path));
  for (std::string line; std::getline(lines, line);) {
    // Lines carrying an "event" key are dropped, so answer i stands for call i.
    Json value = Json::parse(line, nullptr, false);
    if (!value.contains("event")) answers.push_back(std::move(value));
  }
  return answers;
}

// Each call becomes one JSON line whose id is its position in the list.
std::string batch(const std::vector<std::pair<std::string, Json>>& calls) {
  std::string text;
  for (std::size_t i = 0; i < calls.size(); ++i) {
    text += Json{{"id", i}, {"cmd", calls[i].first}, {"args", calls[i].second}}.dump() + "\n";
  }
  return text;
}

// SQLite's message for a write to a read-only database.
constexpr const char* kReadOnly = "attempt to write a readonly database";

TEST(ReadOnlyLibrary, IsReadAndNeverWrittenOrMadeWritable) {
  // One case makes only the library file read-only inside a writable directory; the other makes
  // only the directory read-only, around a writable file.
  const struct {
    const char* name;
    fs::perms dir, library;
  } cases[] = {
      {"read-only library file", fs::perms(0700), fs::perms(0400)},
      {"read-only data directory", fs::perms(0500), fs::perms(0600)},
  };
  const Owner owner = unprivileged_owner();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const fs::path xdg = dir.path() / "xdg", data = xdg / "com.quillspire.app";
    const fs::path book = dir.path() / "book.txt";
    std::ofstream(book) << "Chapter 1\n\nSome text.\n";
    // A library with a book and a note, made by its owner.
    give_to(dir.path(), owner);
    const auto made = run_as(
        owner, xdg,
        batch({{"import_book", {{"filePath", book.string()}}},
               {"create_note", {{"request", {{"title", "kept"}, {"content", "a thought"}}}}}}));
    ASSERT_EQ(made.size(), 2u);
    ASSERT_TRUE(made[0].contains("ok") && made[1].contains("ok")) << made[0] << made[1];
    // The first run must leave no log behind, so the library file alone holds the book and note,
    // and the byte snapshot below covers all of it.
    ASSERT_FALSE(fs::exists(data / "library.db-wal"));
    fs::permissions(data / "library.db", c.library, fs::perm_options::replace);
    fs::permissions(data, c.dir, fs::perm_options::replace);
    const std::string before = contents_of(data / "library.db");

    const auto answers =
        run_as(owner, xdg,
               batch({{"get_books", Json::object()},
                      {"get_book_details", {{"id", 1}}},
                      {"get_notes", Json::object()},
                      {"create_note", {{"request", {{"title", "lost?"}}}}},
                      {"save_reading_progress",
                       {{"bookId", 1}, {"chapterIndex", 0}, {"scrollOffset", 0}}}}));
    ASSERT_EQ(answers.size(), 5u);
    // The book's title comes from the file's name, book.txt, and its chapter from the first line
    // of text.
    EXPECT_EQ(answers[0]["ok"][0]["title"], "book") << answers[0];
    EXPECT_EQ(answers[1]["ok"][0]["title"], "Chapter 1") << answers[1];
    EXPECT_EQ(answers[2]["ok"][0]["content"], "a thought") << answers[2];
    // A failed note creation puts its own prefix before SQLite's text, while the failed progress
    // save answers SQLite's text alone.
    EXPECT_EQ(answers[3]["error"], std::string("创建笔记失败: ") + kReadOnly) << answers[3];
    EXPECT_EQ(answers[4]["error"], kReadOnly) << answers[4];

    // The open must not have put back the owner's write bit on either the directory or the file.
    EXPECT_EQ((fs::status(data).permissions() & fs::perms::all), c.dir);
    EXPECT_EQ((fs::status(data / "library.db").permissions() & fs::perms::all), c.library);
    EXPECT_TRUE(contents_of(data / "library.db") == before);
    // The directory is made writable again so that TempDir can delete what is in it.
    fs::permissions(data, fs::perms(0700), fs::perm_options::replace);
  }
}

}  // namespace
}  // namespace quillspire_test
